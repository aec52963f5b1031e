/*
 * Builds the offer card as a view whose child labels and image views sit at fixed point positions.
 * layoutFields places them again whenever the width, the kind's name or the job layout changes.
 * apply writes an OfferContent into the fields and shows or hides each one by alpha. Pictures are
 * set by name: an image file of that name is used if one exists, otherwise the picture is drawn in
 * code from a fixed table. Either way, the name is stored on the view for pictureName.
 */
#include "dispatch/offers/OfferCard.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::ui::ImageView;
using platform::ui::Label;

namespace offers {

namespace {

const QColor kAccent(253, 150, 14);
const QColor kText(51, 51, 51);
const QColor kGrey(136, 136, 136);
const char* kPictureProperty = "offerPictureName";

// Holds the colour, text and outline of one code-drawn picture. It is drawn as a filled disc with
// a white glyph, a location pin, or an outlined tag with coloured text.
struct Drawn {
    QColor color;
    QString glyph;
    enum Shape { Disc, Pin, Tag } shape = Disc;
};

// Pictures drawn in code when no image file carries the name (the resources hold none of
// the card's pictures); the same name always gives the same picture.
const QHash<QString, Drawn>& drawnPictures() {
    static const QHash<QString, Drawn> pictures{
        {QStringLiteral("song_icon@3x"), {QColor(253, 150, 14), QStringLiteral("送")}},
        {QStringLiteral("mai_icon@3x"), {QColor(240, 90, 60), QStringLiteral("买")}},
        {QStringLiteral("qu_icon@3x"), {QColor(52, 152, 219), QStringLiteral("取")}},
        {QStringLiteral("piliang_icon@3x"), {QColor(142, 68, 173), QStringLiteral("批")}},
        {QStringLiteral("shunfeng_icon@3x"), {QColor(22, 160, 133), QStringLiteral("顺")}},
        {QStringLiteral("fuwu_icon@3x"), {QColor(39, 174, 96), QStringLiteral("服")}},
        {QStringLiteral("qidian_icon@3x"), {QColor(39, 174, 96), QStringLiteral("起")}},
        {QStringLiteral("zhongdian_icon@3x"), {QColor(231, 76, 60), QStringLiteral("终")}},
        {QStringLiteral("dizhi_icon@3x"), {QColor(253, 150, 14), QString(), Drawn::Pin}},
        {QStringLiteral("dianhua_icon@3x"), {QColor(52, 152, 219), QStringLiteral("电")}},
        {QStringLiteral("fuwu_mark@3x"),
         {QColor(39, 174, 96), QStringLiteral("上门服务"), Drawn::Tag}},
    };
    return pictures;
}

// Draws at three pixels per point, so a 22x22-point view gets a 66x66-pixel image that still
// measures 22x22 points through the device pixel ratio. Painting then uses point coordinates.
QPixmap draw(const Drawn& d, QSize points) {
    const qreal scale = 3.0;
    QPixmap pixmap(points * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(0, 0, points.width(), points.height());
    switch (d.shape) {
        case Drawn::Disc: {
            p.setPen(Qt::NoPen);
            p.setBrush(d.color);
            p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
            p.setPen(Qt::white);
            p.setFont(platform::ui::boldSystemFont(box.height() * 0.5));
            p.drawText(box, Qt::AlignCenter, d.glyph);
            break;
        }
        case Drawn::Pin: {
            const qreal w = box.width(), h = box.height();
            // The head's radius is 38% of the width. A triangle starting 80% of the radius either
            // side of the centre, a little below it, runs down to the bottom edge to form the
            // point.
            const qreal r = w * 0.38;
            QPainterPath path;
            path.addEllipse(QPointF(w / 2, r + 1), r, r);
            QPolygonF tip;
            tip << QPointF(w / 2 - r * 0.8, r + 1 + r * 0.55)
                << QPointF(w / 2 + r * 0.8, r + 1 + r * 0.55) << QPointF(w / 2, h - 0.5);
            path.addPolygon(tip);
            // Winding fill plus simplified merges the circle and the triangle into one outline, so
            // their overlap is filled only once.
            path.setFillRule(Qt::WindingFill);
            p.setPen(Qt::NoPen);
            p.setBrush(d.color);
            p.drawPath(path.simplified());
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(w / 2, r + 1), r * 0.42, r * 0.42);
            break;
        }
        case Drawn::Tag: {
            p.setPen(QPen(d.color, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            p.setPen(d.color);
            p.setFont(platform::ui::systemFont(11));
            p.drawText(box, Qt::AlignCenter, d.glyph);
            break;
        }
    }
    return pixmap;
}

Label* makeLabel(QWidget* parent, const char* name, const QRect& frame, qreal size,
                 const QColor& color, bool bold = false) {
    auto* label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(frame);
    label->setFontSize(size, bold);
    label->setTextColor(color);
    return label;
}

ImageView* makeImage(QWidget* parent, const char* name, const QRect& frame) {
    auto* view = new ImageView(parent);
    view->setObjectName(QLatin1String(name));
    view->setGeometry(frame);
    view->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    return view;
}

// Hides by alpha rather than by visibility, so a hidden field keeps its geometry and its last
// text.
void setShown(QWidget* widget, bool shown) { platform::ui::setAlpha(widget, shown ? 1.0 : 0.0); }

// No line of the card holds more than two lines' worth of text: an overlong text from a
// record is cut, with "…" where it is cut, before any label lays it out.
QString elided(const QString& text) {
    // Example: a 100-character address keeps its first 79 characters plus "…", 80 in all. Texts of
    // 80 or fewer pass unchanged. Sizes count UTF-16 units.
    constexpr qsizetype kMaxChars = 80;
    if (text.size() <= kMaxChars) return text;
    return text.left(kMaxChars - 1) + QChar(0x2026);
}

}  // namespace

OfferCard::OfferCard(QWidget* parent) : View(parent) {
    setObjectName(QStringLiteral("listSuceessView"));
    resize(kWidth, kHeight);
    setBackgroundColor(Qt::white);
    setCornerRadius(10);
    setBorder(1, QColor(238, 238, 238));
    setClipsToBounds(true);

    // Fields created with an empty frame get their place and size from layoutFields at the end of
    // the constructor.
    typeImageView = makeImage(this, "typeImageView", QRect());
    typeLabel = makeLabel(this, "typeLabel", QRect(), 20, kText, true);
    realTimeLabel = makeLabel(this, "realTimeLabel", QRect(), 12, Qt::white);
    realTimeLabel->setText(QStringLiteral("实时单"));
    realTimeLabel->setTextAlignment(Qt::AlignHCenter);
    realTimeLabel->setBackgroundColor(kAccent);
    realTimeLabel->setCornerRadius(4);
    categoryNameLabel = makeLabel(this, "categoryNameLabel", QRect(), 14, kGrey);
    // The service mark and the two line pictures get fixed sizes at creation, because setPicture
    // draws a code-made picture at the view's size at the moment of the call. layoutFields later
    // only moves them.
    businessConnectionImageView =
        makeImage(this, "businessConnectionImageView", QRect(0, 0, 64, 22));
    setPicture(businessConnectionImageView, QStringLiteral("fuwu_mark@3x"));
    distanceLabel = makeLabel(this, "distanceLabel", QRect(), 22, kAccent, true);
    distanceLabel->setTextAlignment(Qt::AlignRight);
    milleageAndMeterLabel = makeLabel(this, "milleageAndMeterLabel", QRect(), 13, kGrey);
    priceLabel = makeLabel(this, "priceLabel", QRect(), 16, kAccent);
    remarkLabel = makeLabel(this, "remarkLabel", QRect(), 14, kGrey);
    separator_ = new View(this);
    separator_->setBackgroundColor(QColor(238, 238, 238));
    homepageAddressImageView = makeImage(this, "homepageAddressImageView", QRect(0, 0, 22, 22));
    startPlaceLabel = makeLabel(this, "startPlaceLabel", QRect(), 16, kText);
    startPlaceLabel->setNumberOfLines(2);
    addressOrPhoneImageView = makeImage(this, "addressOrPhoneImageView", QRect(0, 0, 22, 22));
    endPlaceLabel = makeLabel(this, "endPlaceLabel", QRect(), 16, kText);
    endPlaceLabel->setNumberOfLines(2);
    setPicture(homepageAddressImageView, kOwnStartIcon);
    setPicture(addressOrPhoneImageView, kOwnEndIcon);
    // Runs only once every field exists. The guard in layoutFields makes any earlier call, such as
    // one from the resize above, do nothing.
    layoutFields();

    // The interface's initial state: no offer, card hidden, job fields hidden.
    setShown(categoryNameLabel, false);
    setShown(businessConnectionImageView, false);
    platform::ui::setAlpha(this, 0.0);
}

// A field whose shown flag is false keeps the text it had, and only its visibility changes. The
// stale text stays invisible while that field is hidden.
void OfferCard::apply(const OfferContent& c) {
    setPicture(typeImageView, c.typeImage);
    // The text must be set before layoutFields, which sizes typeLabel, and places everything after
    // it, from this text's width.
    typeLabel->setText(elided(c.typeText));  // laid out again below
    setShown(realTimeLabel, c.realTimeShown);
    setShown(categoryNameLabel, c.categoryShown);
    if (c.categoryShown) categoryNameLabel->setText(elided(c.categoryText));
    setShown(businessConnectionImageView, c.businessMarkShown);
    setShown(priceLabel, c.priceShown);
    if (c.priceShown) priceLabel->setText(elided(c.priceText));
    // Set before layoutFields, which moves the money line beside the service mark when this is
    // true.
    jobLayout_ = c.businessMarkShown;
    layoutFields();
    remarkLabel->setText(elided(c.remarkText));
    distanceLabel->setText(c.distance.number);
    milleageAndMeterLabel->setText(c.distance.unit);
    setPicture(homepageAddressImageView, c.startIcon.isEmpty() ? kOwnStartIcon : c.startIcon);
    startPlaceLabel->setText(elided(c.startText));
    setPicture(addressOrPhoneImageView, c.endIcon.isEmpty() ? kOwnEndIcon : c.endIcon);
    setShown(endPlaceLabel, c.endShown);
    if (c.endShown) endPlaceLabel->setText(elided(c.endText));
}

void OfferCard::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    layoutFields();
}

void OfferCard::layoutFields() {
    // endPlaceLabel is the last field the constructor makes, so a null one means some fields are
    // still null.
    if (!endPlaceLabel) return;  // still being built
    const int w = width();
    typeImageView->setGeometry(16, 16, 40, 40);
    // The tag or the job's category follows the kind's name.
    const int nameWidth =
        qBound(48, typeLabel->fontMetrics().horizontalAdvance(typeLabel->text()) + 4, 120);
    typeLabel->setGeometry(66, 16, nameWidth, 40);
    const int afterName = 66 + nameWidth + 8;
    realTimeLabel->setGeometry(afterName, 26, 52, 20);
    // The distance number and its unit are anchored to the right edge. At the default width of 355
    // they start at 219 and 311.
    distanceLabel->setGeometry(w - 136, 16, 90, 40);
    milleageAndMeterLabel->setGeometry(w - 44, 16, 36, 40);
    // The category fills the space up to the distance number but never narrows below 40. With
    // afterName at 138 on a 355-wide card, it is 81 wide.
    categoryNameLabel->setGeometry(afterName, 16, qMax(40, w - 136 - afterName), 40);
    businessConnectionImageView->move(16, 68);
    // The money line sits beside the service mark for a job, under the kind otherwise.
    const int priceLeft = jobLayout_ ? 90 : 16;
    priceLabel->setGeometry(priceLeft, 66, w - priceLeft - 16, 26);
    remarkLabel->setGeometry(16, 98, w - 32, 24);
    separator_->setGeometry(16, 132, w - 32, 1);
    homepageAddressImageView->move(16, 150);
    startPlaceLabel->setGeometry(46, 142, w - 62, 38);
    addressOrPhoneImageView->move(16, 196);
    endPlaceLabel->setGeometry(46, 188, w - 62, 38);
}

void OfferCard::showCard() {
    platform::ui::setAlpha(this, 1.0);
    raise();
}

void OfferCard::hideCard() { platform::ui::setAlpha(this, 0.0); }

// While the alpha is between 0 and 1, the card counts as shown but not as fully shown.
bool OfferCard::isCardShown() const { return platform::ui::alpha(this) != 0.0; }

bool OfferCard::isCardFullyShown() const { return platform::ui::alpha(this) == 1.0; }

QString OfferCard::pictureName(const ImageView* view) {
    return view ? view->property(kPictureProperty).toString() : QString();
}

// The name is stored before the image is chosen, so pictureName reports it even when neither a
// file nor a drawn picture exists.
void OfferCard::setPicture(ImageView* view, const QString& name) {
    view->setProperty(kPictureProperty, name);
    if (!platform::ui::imageNamed(name).isNull()) {
        view->setImageNamed(name);
        return;
    }
    const auto found = drawnPictures().constFind(name);
    // An unknown name sets an empty pixmap, which clears the old picture. A drawn picture is made
    // at the view's current size and is not remade when the view is later resized.
    view->setImage(found == drawnPictures().cend() ? QPixmap() : draw(*found, view->size()));
}

}  // namespace offers
