/*
 * Runs a swipeable guide of full-screen picture pages with page dots and a thin scroll indicator,
 * and opens the sign-in screen when the last picture is tapped. GuidanceView builds the widgets: a
 * scroll area whose content is one widget kPages screens wide, plus the dots and the indicator on
 * top. GuideViewController fills the content with one picture per page and watches each picture
 * through its event filter, so presses, drags and taps all move the horizontal scroll bar value.
 * Every change of that value, whether from a drag, an animation or a dot tap, goes through
 * scrollViewDidScroll, which updates the dots and the indicator. Each picture is a bundled image
 * when one is found, else a page drawn here; the pictures are dropped while the guide is out of
 * view and loaded again when it returns.
 */
#include "dispatch/GuideViewController.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "dispatch/RegisterViewController.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

using platform::ui::ImageView;

namespace {

// Length of the eased scroll to a page; scrollToPage divides elapsed clock time by this to get its
// progress from 0 to 1.
constexpr int kScrollAnimationMs = 300;
// Animation tick, about 60 frames a second.
constexpr int kFrameMs = 16;
constexpr int kDragSlop = 8;  // points a press may move and still be a tap

}  // namespace

// ---- page dots

PageControl::PageControl(QWidget* parent) : QWidget(parent) {}

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    // Keeps the current page inside the new range; with zero pages it becomes 0.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    update();
}

void PageControl::setCurrentPage(int page) {
    const int clamped = std::clamp(page, 0, std::max(0, pages_ - 1));
    // Setting the page in code only repaints, and only when the page changes; it never emits
    // currentPageChanged, so scrollViewDidScroll can call this on every scroll step without
    // feeding back into pageControlChange.
    if (clamped == current_) return;
    current_ = clamped;
    update();
}

namespace {
constexpr qreal kDot = 7, kGap = 9;
}  // namespace

qreal PageControl::dotCentre(int page) const {
    // The row of dots is centred. For example, 4 pages in a 375-point-wide control: total = 4*7 +
    // 3*9 = 55, the left edge is at (375-55)/2 = 160, the centre of page 0 is at 163.5 and the
    // centre of page 1 at 179.5.
    const qreal total = pages_ * kDot + (pages_ - 1) * kGap;
    return (width() - total) / 2 + page * (kDot + kGap) + kDot / 2;
}

void PageControl::paintEvent(QPaintEvent*) {
    if (pages_ <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal y = (height() - kDot) / 2;
    for (int i = 0; i < pages_; ++i) {
        // The current dot is opaque white; the others are translucent white.
        p.setBrush(i == current_ ? QColor(255, 255, 255) : QColor(255, 255, 255, 110));
        p.drawEllipse(QRectF(dotCentre(i) - kDot / 2, y, kDot, kDot));
    }
}

// Accepting the press makes Qt send the matching release to this control, not to the view beneath
// it.
void PageControl::mousePressEvent(QMouseEvent* event) { event->accept(); }

void PageControl::mouseReleaseEvent(QMouseEvent* event) {
    // A release that ends outside the control is ignored, so sliding off the dots cancels the tap.
    if (!rect().contains(event->position().toPoint()) || pages_ <= 0) return;
    // As a phone's page dots: a tap beside the current dot turns one page towards it.
    const int next = current_ + (event->position().x() > dotCentre(current_) ? 1 : -1);
    // A tap beyond the first or the last dot does nothing and emits nothing.
    if (next < 0 || next >= pages_) return;
    current_ = next;
    update();
    emit currentPageChanged(current_);
}

// ---- guidance view

GuidanceView::GuidanceView(const QRect& frame, QWidget* parent) : platform::ui::View(parent) {
    setObjectName(QStringLiteral("guidanceView"));
    setBackgroundColor(Qt::blue);
    setGeometry(frame);

    scrollView = new QScrollArea(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable: the content keeps its width of kPages screens, which gives the horizontal
    // scroll bar a range of 0 to (kPages-1) screen widths even though the bar itself is hidden.
    scrollView->setWidgetResizable(false);
    scrollView->setGeometry(rect());
    QPalette palette = scrollView->palette();
    palette.setColor(QPalette::Window, Qt::red);
    scrollView->setPalette(palette);
    scrollView->viewport()->setAutoFillBackground(true);
    scrollView->viewport()->setPalette(palette);

    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("scrollContent"));
    // For example, a 375-point-wide frame gives content 1500 points wide, and page n starts at
    // offset n*375.
    content_->resize(frame.width() * GuideViewController::kPages, frame.height());
    scrollView->setWidget(content_);

    // The horizontal scroll indicator: a thin bar along the bottom that shows, while the
    // pages scroll, where the view stands in them.
    scrollIndicator = new platform::ui::View(this);
    scrollIndicator->setObjectName(QStringLiteral("horizontalScrollIndicator"));
    scrollIndicator->setBackgroundColor(QColor(0, 0, 0, 90));
    scrollIndicator->setCornerRadius(1.5);
    // Starts invisible; scrollViewDidScroll shows it.
    platform::ui::setAlpha(scrollIndicator, 0.0);

    pageControl = new PageControl(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    // Created after the scroll area, so it is stacked above the pictures.
    pageControl->setGeometry(0, frame.height() - 30, frame.width(), 30);
}

// ---- guide screen

GuideViewController::GuideViewController(QObject* parent)
    : platform::ui::ViewController(parent),
      scrollAnimation_(std::make_unique<platform::Timer>()),
      indicatorFade_(std::make_unique<platform::Timer>()) {}

GuideViewController::~GuideViewController() = default;

void GuideViewController::viewDidLoad() { firstLoadGuide(); }

void GuideViewController::viewWillAppear(bool) {
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
    // Reloads any pictures that viewDidDisappear let go.
    keepPictures(true);
}

void GuideViewController::viewDidDisappear(bool) { keepPictures(false); }

// The guide stays at the root of the stack under the sign-in and home screens for the rest
// of the process: its full-screen pictures are held only while it is in view.
void GuideViewController::keepPictures(bool keep) {
    if (!guidanceView) return;
    for (int i = 1; i <= kPages; ++i) {
        auto* picture = guidanceView->findChild<ImageView*>(QStringLiteral("guidePage%1").arg(i));
        if (!picture) continue;
        // A picture is reloaded only when it is empty, so appearing again never redraws pictures
        // that are still held.
        if (!keep)
            picture->setImage(QPixmap());
        else if (picture->image().isNull())
            picture->setImage(pageImage(i, picture->size()));
    }
}

void GuideViewController::firstLoadGuide() {
    QWidget* root = view();
    guidanceView = new GuidanceView(root->rect(), root);
    QScrollArea* scroll = guidanceView->scrollView;
    // The pictures are sized from the scroll area, which has the root view's full rect.
    const int w = scroll->width(), h = scroll->height();

    for (int i = 1; i <= kPages; ++i) {
        auto* picture = new ImageView(guidanceView->content());
        picture->setObjectName(QStringLiteral("guidePage%1").arg(i));
        // Tags run from kFirstTag+1 to kFirstTag+kPages, so the fourth page has kFirstTag+4.
        picture->setProperty("tag", kFirstTag + i);
        // The picture reaches 20 points above the top, under the status bar.
        picture->setGeometry((i - 1) * w, -20, w, h + 20);
        picture->setImage(pageImage(i, picture->size()));
        // Press, move and release on every picture go through eventFilter; this is how drag paging
        // and the tap are recognised.
        picture->installEventFilter(this);
        // After the loop this holds the picture created last, which is the fourth page; the tag
        // check below depends on that.
        imageView = picture;
    }

    // Drags, animations and direct offset changes all change this value, so every kind of movement
    // updates the dots and the indicator.
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { scrollViewDidScroll(); });

    guidanceView->pageControl->setNumberOfPages(kPages);
    // This sets the dot without emitting anything, so no scroll is started.
    guidanceView->pageControl->setCurrentPage(0);
    connect(guidanceView->pageControl, &PageControl::currentPageChanged, this,
            [this](int page) { pageControlChange(page); });

    // The fourth picture answers taps (recognised by the drag handling below: a press
    // released where it began is a tap).
    if (imageView && imageView->property("tag").toInt() == kFirstTag + kPages)
        tapTarget_ = imageView;
}

int GuideViewController::contentOffsetX() const {
    // Without a guidance view the offset reads as 0, and setContentOffsetX does nothing.
    return guidanceView ? guidanceView->scrollView->horizontalScrollBar()->value() : 0;
}

void GuideViewController::setContentOffsetX(int x) {
    // QScrollBar::setValue clamps to its range, so an offset past the first or the last page stops
    // at the edge.
    if (guidanceView) guidanceView->scrollView->horizontalScrollBar()->setValue(x);
}

// Reached only through the connection made in firstLoadGuide, after guidanceView exists.
void GuideViewController::scrollViewDidScroll() {
    const int w = guidanceView->scrollView->width();
    if (w <= 0) return;
    // Rounds to the nearest page. For example, with w=375 an offset of 200 gives (200+187)/375 =
    // 1.
    guidanceView->pageControl->setCurrentPage((contentOffsetX() + w / 2) / w);
    // The indicator shows while the pages move and fades half a second after they stop.
    QWidget* bar = guidanceView->scrollIndicator;
    const int content = w * kPages;
    // For example, w=375 gives content=1500, so the bar is max(36, 140625/1500 - 6) = max(36, 87)
    // = 87 points long.
    const int length = std::max(36, w * w / content - 6);
    // The bar travels from 3 to w-3-length as the offset goes from 0 to content-w. With w=375, an
    // offset of 1125 gives 3 + 282*1125/1125 = 285. The max(1, …) avoids dividing by zero when
    // there is a single page.
    const int x = 3 + (w - 6 - length) * contentOffsetX() / std::max(1, content - w);
    bar->setGeometry(x, guidanceView->height() - 5, length, 3);
    // Raised so that it stays above the scroll area.
    bar->raise();
    platform::ui::setAlpha(bar, 1.0);
    indicatorFade_->start(500, false, [bar] { platform::ui::setAlpha(bar, 0.0); });
}

void GuideViewController::pageControlChange(int page) {
    // The animated scroll reports back through scrollViewDidScroll; the dots are already on that
    // page, so setCurrentPage does nothing.
    scrollToPage(page, true);
    platform::Log::line(QStringLiteral("page %1").arg(page));
}

void GuideViewController::scrollToPage(int page, bool animated) {
    // Stops any running animation first, so two animations never drive the offset at once.
    scrollAnimation_->stop();
    const int target = std::clamp(page, 0, kPages - 1) * guidanceView->scrollView->width();
    const int from = contentOffsetX();
    // When the view is already on the target, or no animation is wanted, the offset is set
    // directly.
    if (!animated || from == target) {
        setContentOffsetX(target);
        return;
    }
    const qint64 start = platform::Clock::shared().nowMs();
    scrollAnimation_->start(kFrameMs, true, [this, from, target, start] {
        const double t =
            std::min(1.0, double(platform::Clock::shared().nowMs() - start) / kScrollAnimationMs);
        // Ease-out curve. For example, at t=0.5 eased is 0.75, so a scroll from 0 to 375 stands at
        // 281 halfway through its time.
        const double eased = 1 - (1 - t) * (1 - t);
        setContentOffsetX(int(std::lround(from + (target - from) * eased)));
        // The last tick lands exactly on the target, because t is capped at 1, and then the timer
        // stops.
        if (t >= 1) scrollAnimation_->stop();
    });
}

void GuideViewController::tapClick() { askPush(new RegisterViewController); }

// Paging by drag: the pictures follow the finger; on release the view settles on the
// page the drag points to. A press released where it began is a tap.
bool GuideViewController::eventFilter(QObject* watched, QEvent* event) {
    auto* picture = qobject_cast<ImageView*>(watched);
    if (!picture || !guidanceView) return ViewController::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A press stops an animation in progress, so the finger takes over from the current
            // offset.
            scrollAnimation_->stop();
            dragging_ = true;
            dragMoved_ = false;
            // Uses global coordinates because the picture moves under the finger as the content
            // scrolls; local coordinates would shift with it.
            dragStartX_ = int(e->globalPosition().x());
            dragStartOffset_ = contentOffsetX();
            return true;
        }
        case QEvent::MouseMove: {
            if (!dragging_) break;
            auto* e = static_cast<QMouseEvent*>(event);
            const int dx = int(e->globalPosition().x()) - dragStartX_;
            // Once the finger has moved more than kDragSlop points, the press stays a drag even if
            // the finger returns to where it started.
            if (std::abs(dx) > kDragSlop) dragMoved_ = true;
            if (dragMoved_) setContentOffsetX(dragStartOffset_ - dx);  // no bouncing: clamped
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!dragging_) break;
            dragging_ = false;
            if (dragMoved_) {
                endDrag();
            } else if (picture == tapTarget_) {
                // Only a press and release on the fourth picture with no drag in between opens the
                // sign-in screen; a tap on any other picture is swallowed.
                tapClick();
            }
            return true;
        }
        default:
            break;
    }
    return ViewController::eventFilter(watched, event);
}

void GuideViewController::endDrag() {
    const int w = guidanceView->scrollView->width();
    // The drag's own start page, rounded to the nearest page.
    const int startPage = (dragStartOffset_ + w / 2) / w;
    const int moved = contentOffsetX() - dragStartOffset_;
    int page = startPage;
    // A fifth of the width decides the page. For example, with w=375 and a start at 375 (page 1),
    // moving +80 (more than 75) settles on page 2, and moving +60 returns to page 1. scrollToPage
    // clamps the result at either end.
    if (moved > w / 5)
        page = startPage + 1;
    else if (moved < -w / 5)
        page = startPage - 1;
    scrollToPage(page, true);
}

// ---- pictures

QPixmap GuideViewController::pageImage(int page, const QSize& size) {
    const QString name = QString::asprintf("跑客端app引导页%d.jpg", page);
    // A function-local static, so the search path is added once per process, the first time any
    // picture is asked for.
    static const bool searchPathAdded = [] {
        platform::ui::addImageSearchPath(QStringLiteral(":/guide"));
        return true;
    }();
    Q_UNUSED(searchPathAdded);
    const QPixmap bundled = platform::ui::imageNamed(name);
    // Falls back to drawing the page when no bundled image by that name is found.
    if (!bundled.isNull()) return bundled;
    return drawPage(page, size);
}

namespace {

struct PageLook {
    QColor top, bottom;
    const char* title;
    const char* subtitle;
};

// Indexed by page-1; bottom is also the ink colour of the icon and the button text.
const PageLook kLooks[GuideViewController::kPages] = {
    {QColor(255, 153, 51), QColor(255, 94, 58), "欢迎加入跑客", "同城跑腿，随时随地接单赚钱"},
    {QColor(64, 164, 236), QColor(41, 98, 255), "附近订单 实时推送",
     "新订单语音播报，抢单快人一步"},
    {QColor(46, 204, 113), QColor(22, 160, 133), "收入透明 多劳多得", "今日订单与收入，一目了然"},
    {QColor(255, 128, 0), QColor(236, 72, 72), "准备好出发了吗", "登录后即可开始接单"},
};

void drawIcon(QPainter& p, int page, const QPointF& c, qreal r, const QColor& ink) {
    // Translucent fill: the ink colour at alpha 45.
    QColor fill = ink;
    fill.setAlpha(45);
    // Every size scales with r. For example, r=90 gives a pen 6.3 points wide.
    p.setPen(QPen(ink, r * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (page) {
        case 1: {  // a parcel on the move
            const QRectF box(c.x() - r * 0.38, c.y() - r * 0.32, r * 0.76, r * 0.64);
            p.setBrush(fill);
            p.drawRoundedRect(box, r * 0.05, r * 0.05);
            p.drawLine(QPointF(box.center().x(), box.top()),
                       QPointF(box.center().x(), box.top() + r * 0.25));
            p.drawLine(QPointF(box.left(), box.top() + r * 0.16),
                       QPointF(box.right(), box.top() + r * 0.16));
            for (int i = 0; i < 3; ++i) {
                const qreal y = c.y() - r * 0.15 + i * r * 0.15;
                p.drawLine(QPointF(c.x() - r * 0.75, y), QPointF(c.x() - r * 0.5, y));
            }
            break;
        }
        case 2: {  // a map pin
            QPainterPath pin;
            const QPointF tip(c.x(), c.y() + r * 0.5);
            pin.moveTo(tip);
            pin.cubicTo(QPointF(c.x() - r * 0.55, c.y() - r * 0.05),
                        QPointF(c.x() - r * 0.4, c.y() - r * 0.6),
                        QPointF(c.x(), c.y() - r * 0.58));
            pin.cubicTo(QPointF(c.x() + r * 0.4, c.y() - r * 0.6),
                        QPointF(c.x() + r * 0.55, c.y() - r * 0.05), tip);
            p.setBrush(fill);
            p.drawPath(pin);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(c.x(), c.y() - r * 0.2), r * 0.15, r * 0.15);
            break;
        }
        case 3: {  // a rising bar chart
            p.setBrush(fill);
            for (int i = 0; i < 3; ++i) {
                const qreal bh = r * (0.3 + 0.22 * i);
                p.drawRoundedRect(
                    QRectF(c.x() - r * 0.5 + i * r * 0.36, c.y() + r * 0.4 - bh, r * 0.26, bh),
                    r * 0.04, r * 0.04);
            }
            p.drawLine(QPointF(c.x() - r * 0.6, c.y() + r * 0.45),
                       QPointF(c.x() + r * 0.6, c.y() + r * 0.45));
            break;
        }
        // Any page other than 1, 2 and 3 gets the tick.
        default: {  // ready: a tick
            QPainterPath tick;
            tick.moveTo(c.x() - r * 0.38, c.y());
            tick.lineTo(c.x() - r * 0.1, c.y() + r * 0.28);
            tick.lineTo(c.x() + r * 0.42, c.y() - r * 0.28);
            // The tick is drawn with twice the usual pen width.
            p.setPen(QPen(ink, r * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
            break;
        }
    }
}

}  // namespace

QPixmap GuideViewController::drawPage(int page, const QSize& size) {
    // Out-of-range page numbers fall back to the first or the last look instead of reading past
    // kLooks.
    const int index = std::clamp(page, 1, kPages) - 1;
    const PageLook& look = kLooks[index];
    const qreal dpr = 2;
    QPixmap pixmap(size * dpr);
    // The pixmap has twice the pixels, but the painter works in points. For example, 375x707
    // points becomes 750x1414 pixels.
    pixmap.setDevicePixelRatio(dpr);
    const qreal w = size.width(), h = size.height();

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, look.top);
    gradient.setColorAt(1, look.bottom);
    p.fillRect(QRectF(0, 0, w, h), gradient);

    // Soft circles in the background.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(w * 0.9, h * 0.12), w * 0.32, w * 0.32);
    p.drawEllipse(QPointF(w * 0.05, h * 0.55), w * 0.22, w * 0.22);
    p.drawEllipse(QPointF(w * 0.75, h * 0.95), w * 0.3, w * 0.3);

    // The emblem.
    const QPointF centre(w / 2, h * 0.36);
    // The emblem's radius follows the width; for example, w=375 gives r=90, with a translucent
    // ring out to 1.22*r.
    const qreal r = w * 0.24;
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(centre, r * 1.22, r * 1.22);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r, r);
    // The raw page number is passed, not the clamped index, so an out-of-range page draws the
    // tick.
    drawIcon(p, page, centre, r, look.bottom);

    // Texts.
    p.setPen(Qt::white);
    p.setFont(platform::ui::boldSystemFont(30));
    // The title sits at 57% of the height, and the subtitle 52 points below it.
    p.drawText(QRectF(0, h * 0.57, w, 44), Qt::AlignHCenter | Qt::AlignVCenter,
               QString::fromUtf8(look.title));
    p.setPen(QColor(255, 255, 255, 225));
    p.setFont(platform::ui::systemFont(17));
    p.drawText(QRectF(0, h * 0.57 + 52, w, 28), Qt::AlignHCenter | Qt::AlignVCenter,
               QString::fromUtf8(look.subtitle));

    // Only the last page gets the button, matching the picture that answers taps.
    if (index == kPages - 1) {
        const QRectF button(w / 2 - 90, h * 0.77, 180, 46);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // A corner radius of half the 46-point height gives the button round ends.
        p.drawRoundedRect(button, 23, 23);
        p.setPen(look.bottom);
        p.setFont(platform::ui::boldSystemFont(18));
        p.drawText(button, Qt::AlignCenter, QStringLiteral("立即体验"));
    }
    // Ends painting before the pixmap is returned.
    p.end();
    return pixmap;
}
