/*
 * Lays out one menu row of fixed height: a 30-point icon at the left, a title label starting at x
 * 66 and spanning the full row height, and a right-aligned chevron. setItem fills the title and
 * icon and keeps the picture name so imageName() can return it. paintEvent adds a one-pixel
 * separator under the title.
 */
#include "centre/MineDownCell.h"

#include <QPainter>

#include "centre/CentrePictures.h"
#include "centre/CentreWidgets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

MineDownCell::MineDownCell(QWidget* parent)
    : platform::ui::TableViewCell(QString::fromLatin1(kIdentifier), parent) {
    contentImageView = new platform::ui::ImageView(this);
    contentImageView->setObjectName(QStringLiteral("contentImageView"));
    contentImageView->setGeometry(20, 22, 30, 30);
    nameLabel =
        centre::makeLabel(this, QStringLiteral("nameLabel"), QString(), 16, centre::darkText());
    nameLabel->setGeometry(66, 0, 240, kHeight);
    auto* chevron =
        centre::makeLabel(this, {}, QString::fromUtf8("›"), 26, centre::greyText(), Qt::AlignRight);
    chevron->setGeometry(320, 0, 36, kHeight);
}

void MineDownCell::setItem(const QString& title, const QString& imageName) {
    imageName_ = imageName;
    nameLabel->setText(title);
    // An empty name sets an empty pixmap, so a reused cell drops its earlier icon instead of
    // asking for a picture with no name.
    contentImageView->setImage(imageName.isEmpty() ? QPixmap() : centre::picture(imageName));
}

void MineDownCell::paintEvent(QPaintEvent* event) {
    platform::ui::TableViewCell::paintEvent(event);
    QPainter p(this);
    // The separator sits on the last pixel row and starts at x 66, the title's left edge, so it
    // runs under the text but not under the icon.
    p.fillRect(QRect(66, height() - 1, width() - 66, 1), QColor(230, 230, 230));
}
