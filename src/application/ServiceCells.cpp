/*
 * Paint fallbacks and fixed layouts for the service screens' cells. ServiceMarkView paints its
 * picture when it has one. Otherwise it decides from imageName: a name starting with "xuanzhong"
 * gets a filled blue disc with a white tick, any other name a grey ring. CategoryIconView draws
 * its picture, and while none is set it draws the stored letter centred. The three cell
 * constructors place their subviews at fixed coordinates that fit the sizes the screens give them:
 * 110×110, 165×44 and 375×40.
 */
#include "application/ServiceCells.h"

#include <QPainter>
#include <QPainterPath>

#include "application/ApplicationViews.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace platform::ui;

void ServiceMarkView::paintEvent(QPaintEvent* event) {
    if (!image().isNull()) {
        ImageView::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle uses the shorter side minus 2 and is centred. For example, a 20×20 view gives d =
    // 18 at (1, 1), so the stroke is not clipped at the edge.
    const qreal d = std::min(width(), height()) - 2;
    const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
    if (imageName().startsWith(QLatin1String("xuanzhong"))) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 140, 240));
        painter.drawEllipse(circle);
        QPainterPath tick;
        // The tick's points are fractions of d, so the tick scales with the view.
        tick.moveTo(circle.left() + d * 0.27, circle.top() + d * 0.52);
        tick.lineTo(circle.left() + d * 0.45, circle.top() + d * 0.70);
        tick.lineTo(circle.left() + d * 0.75, circle.top() + d * 0.34);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(QColor(60, 60, 60), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    }
}

void CategoryIconView::paintEvent(QPaintEvent* event) {
    ImageView::paintEvent(event);
    // The base image is painted first; the letter is drawn only when no picture is set and a
    // letter exists.
    if (!image().isNull() || letter_.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(platform::ui::boldSystemFont(24));
    painter.setPen(QColor(220, 160, 0));
    painter.drawText(rect(), Qt::AlignCenter, letter_);
}

MainServicesSelectedCollectionViewCell::MainServicesSelectedCollectionViewCell(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QString::fromLatin1(kReuseIdentifier));
    resize(110, 110);
    selectedView = new CategoryIconView(this);
    selectedView->setObjectName(QStringLiteral("selectedView"));
    selectedView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    selectedView->setBackgroundColor(QColor(255, 246, 214));
    selectedView->setCornerRadius(30);
    selectedView->setGeometry(25, 10, 60, 60);
    nameLabel = new Label(this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setFontSize(15);
    nameLabel->setTextAlignment(Qt::AlignHCenter);
    nameLabel->setGeometry(0, 76, 110, 24);
}

ServiceItemCollectionViewCell::ServiceItemCollectionViewCell(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(kReuseIdentifier));
    resize(165, 44);
    auto* frame = new View(this);
    frame->setBackgroundColor(QColor(248, 248, 248));
    frame->setCornerRadius(6);
    frame->setGeometry(0, 0, 165, 44);
    iconView = new ImageView(this);
    iconView->setObjectName(QStringLiteral("iconView"));
    // A zero-size icon takes no room, so the name can start at x = 12.
    iconView->setGeometry(0, 0, 0, 0);
    nameLabel = new Label(this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setFontSize(15);
    // The name spans 12..127, leaving room for the 20-wide mark at 133..153 inside the 165-wide
    // cell.
    nameLabel->setGeometry(12, 0, 115, 44);
    selectedView = new ServiceMarkView(this);
    selectedView->setObjectName(QStringLiteral("selectedView"));
    selectedView->setGeometry(133, 12, 20, 20);
}

ServiceItemHeaderReusableView::ServiceItemHeaderReusableView(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(kReuseIdentifier));
    resize(375, 40);
    auto* bar = new View(this);
    bar->setBackgroundColor(application::yellow());
    // The 4×18 accent bar sits at x = 15, and the title starts at 26, just right of it.
    bar->setGeometry(15, 12, 4, 18);
    ServiceHeaderTitleLabel = new Label(this);
    ServiceHeaderTitleLabel->setObjectName(QStringLiteral("ServiceHeaderTitleLabel"));
    ServiceHeaderTitleLabel->setFontSize(16, true);
    ServiceHeaderTitleLabel->setGeometry(26, 6, 330, 30);
}
