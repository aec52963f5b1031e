/*
 * Draws a feedback entry as a white rounded card inset on a grey row, holding the title, the time
 * and a chevron picture. The constructor makes the widgets, and resizeEvent places them from the
 * cell's current size.
 */
#include "centre/SuggestCollectionViewCell.h"

#include "centre/ReportPictures.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

SuggestCollectionViewCell::SuggestCollectionViewCell(QWidget* parent)
    : platform::ui::TableViewCell(QString::fromLatin1(kReuseIdentifier), parent) {
    setBackgroundColor(QColor(240, 241, 243));
    auto* card = new platform::ui::View(this);
    card->setObjectName(QStringLiteral("card"));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(6);
    // Mouse events skip the card and its contents and go to the row, so the table sees the
    // selection.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLabel = new platform::ui::Label(card);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setFontSize(17);
    titleLabel->setTextColor(QColor(51, 51, 51));
    titleLabel->setTextFormat(Qt::PlainText);
    createTimeLabel = new platform::ui::Label(card);
    createTimeLabel->setObjectName(QStringLiteral("createTimeLabel"));
    createTimeLabel->setFontSize(13);
    createTimeLabel->setTextColor(QColor(153, 153, 153));
    createTimeLabel->setTextFormat(Qt::PlainText);
    auto* more = new reports::PictureView(card);
    more->setObjectName(QStringLiteral("more"));
    more->setPicture(QStringLiteral("suggest_more"));
}

void SuggestCollectionViewCell::resizeEvent(QResizeEvent*) {
    auto* card = findChild<QWidget*>(QStringLiteral("card"));
    if (!card) return;
    // The card is looked up by name because no field keeps it. In a 121-point row the card is 111
    // high, so the picture sits at y 47; in a 375-wide row the labels are 291 wide.
    card->setGeometry(12, 10, width() - 24, height() - 10);
    const int w = card->width();
    titleLabel->setGeometry(18, 26, w - 60, 26);
    createTimeLabel->setGeometry(18, 64, w - 60, 20);
    if (auto* more = card->findChild<QWidget*>(QStringLiteral("more")))
        more->setGeometry(w - 30, (card->height() - 16) / 2, 10, 16);
}
