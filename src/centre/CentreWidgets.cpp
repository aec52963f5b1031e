/*
 * Builds the widgets that the personal centre's screens share. There is a back button that falls
 * back to a chevron drawn here when the bundle has no picture of that name. There are also
 * factories for labels, yellow action buttons and frameless text fields, styled from the colours
 * in CentreWidgets.h. Each factory creates its widget as a child of `parent` and returns it, and
 * the caller places it with setGeometry.
 */
#include "centre/CentreWidgets.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"

namespace centre {

namespace {

// A left-pointing chevron in dark grey, as the back buttons of the lists show it.
QPixmap backChevron(const QSize& size) {
    // The chevron is drawn at twice its logical size and tagged with ratio 2. A 22 x 22 request
    // gives a 44 x 44 pixmap that still lays out as 22 x 22 and stays sharp on dense screens.
    const qreal dpr = 2;
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // The pixmap is filled transparent first because a new QPixmap's contents are undefined.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal w = size.width(), h = size.height();
    // The points are fractions of the size. For 22 x 22 the stroke runs from (13.64, 3.96) to the
    // tip at (6.6, 11) and back to (13.64, 18.04).
    const QPointF points[3] = {{w * 0.62, h * 0.18}, {w * 0.30, h * 0.5}, {w * 0.62, h * 0.82}};
    p.drawPolyline(points, 3);
    return pixmap;
}

}  // namespace

void setBackButton(platform::ui::ViewController* screen, std::function<void()> action) {
    auto* back = platform::ui::BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"),
                                                        std::move(action));
    // A null image means the bundle has no picture of that name, so the drawn chevron stands in
    // and the button still shows an arrow.
    if (back->image().isNull()) back->setImage(backChevron(QSize(22, 22)));
    screen->navigationItem()->setLeftBarButtonItem(back);
}

platform::ui::Label* makeLabel(QWidget* parent, const QString& objectName, const QString& text,
                               qreal fontSize, const QColor& colour, Qt::Alignment alignment) {
    auto* label = new platform::ui::Label(text, parent);
    // An empty objectName leaves the label unnamed instead of giving it an empty name.
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    label->setFontSize(fontSize);
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    return label;
}

platform::ui::Button* makeYellowButton(QWidget* parent, const QString& objectName,
                                       const QString& title, qreal fontSize) {
    auto* button = new platform::ui::Button(title, parent);
    button->setObjectName(objectName);
    button->setTitleColor(Qt::black);
    button->setBackgroundColor(yellow());
    button->setCornerRadius(5);
    button->setFontSize(fontSize);
    return button;
}

QLineEdit* makeField(QWidget* parent, const QString& objectName, const QString& placeholder,
                     qreal fontSize, const QColor& background, Qt::Alignment alignment) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setFont(platform::ui::systemFont(fontSize));
    // Vertical centring is always added, so callers pass only the horizontal alignment.
    field->setAlignment(alignment | Qt::AlignVCenter);
    // Colours go through the palette. Base is the fill that autoFillBackground makes the field
    // paint, Text is the typed text and PlaceholderText is the grey hint.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, darkText());
    palette.setColor(QPalette::PlaceholderText, QColor(180, 180, 180));
    field->setPalette(palette);
    field->setAutoFillBackground(true);
    // Six points of inner margin on the left and right keep the text off the edges of the
    // frameless field.
    field->setTextMargins(6, 0, 6, 0);
    return field;
}

}  // namespace centre
