/*
 * Implements the progress overlay. The static show creates a HUD as a child of the view and places
 * it, while hide, isShown and count all go through hudsOn. hudsOn collects the visible HUDs that
 * are direct children of the view, plus those the view's PhoneWindow holds as overlays for that
 * view. place decides whether a HUD is parented to its view or lives as a window overlay,
 * depending on whether the navigation stack holds the view beneath; placeAll reruns it for every
 * HUD under a screen view. The spinner's step is read from the shared clock on each paint, and
 * turn arms a repaint timer only on a real clock while the HUD is visible.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/clock/Clock.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace platform::ui {

namespace {
// Side of the dark box in points; it is also the height of the spinner area above any label.
constexpr int kBoxSize = 90;
constexpr int kSpokes = 12;
// The lit spoke advances once every kStepMs, so a full turn takes 12 × 80 = 960 ms.
constexpr int kStepMs = 80;

// Only visible HUDs count, so ones already hidden by hide() and waiting for deletion are not found
// again.
QList<ProgressHUD*> hudsOn(const QWidget* view) {
    QList<ProgressHUD*> out;
    if (!view) return out;
    for (QObject* child : view->children())
        if (auto* hud = qobject_cast<ProgressHUD*>(child); hud && !hud->isHidden()) out << hud;
    // Shown over the window for a screen held beneath.
    if (PhoneWindow* window = PhoneWindow::forWidget(view))
        for (QWidget* overlay : window->overlays())
            if (auto* hud = qobject_cast<ProgressHUD*>(overlay);
                hud && !hud->isHidden() && hud->shownOn() == view)
                out << hud;
    return out;
}
}  // namespace

// The filter on the view keeps the HUD's frame equal to the view's rect as the view resizes (see
// eventFilter).
ProgressHUD::ProgressHUD(QWidget* view) : QWidget(view), view_(view), turning_(new Timer(this)) {
    setObjectName(QStringLiteral("progressHUD"));
    setGeometry(view->rect());
    view->installEventFilter(this);
}

// animated is ignored; the HUD appears at once.
ProgressHUD* ProgressHUD::show(QWidget* view, bool animated) {
    Q_UNUSED(animated);
    if (!view) return nullptr;
    auto* hud = new ProgressHUD(view);
    // place runs before showing, so a HUD on a screen held beneath goes straight onto the window.
    hud->place();
    hud->QWidget::show();
    hud->raise();
    return hud;
}

void ProgressHUD::placeAll(QWidget* screenView) {
    if (!screenView) return;
    // findChildren searches recursively, so HUDs on views nested inside the screen view are
    // included as well.
    QList<ProgressHUD*> huds = screenView->findChildren<ProgressHUD*>();
    if (PhoneWindow* window = PhoneWindow::forWidget(screenView))
        for (QWidget* overlay : window->overlays())
            if (auto* hud = qobject_cast<ProgressHUD*>(overlay);
                hud && hud->view_ &&
                (hud->view_ == screenView || screenView->isAncestorOf(hud->view_)))
                huds << hud;
    // HUDs already hidden by hide() are waiting for deletion and must not be re-placed and
    // re-shown.
    for (ProgressHUD* hud : huds)
        if (!hud->hiding_) hud->place();
}

void ProgressHUD::place() {
    if (!view_) return;
    PhoneWindow* window =
        NavigationController::isHeldBeneath(view_) ? PhoneWindow::forWidget(view_) : nullptr;
    // The HUD goes over the window only when the stack holds the view beneath and the view is
    // still inside that window.
    const bool overWindow = window && window->isAncestorOf(view_);
    // Nothing to do when it already sits where it belongs. A parent other than the view means it
    // is currently over the window.
    if (overWindow == (parentWidget() != view_)) return;
    // Over the window it lets touches pass through; on the view it takes them.
    setAttribute(Qt::WA_TransparentForMouseEvents, overWindow);
    if (overWindow) {
        window->addOverlay(this, view_, false);
        return;
    }
    // Coming back from the window, it is dropped from the overlay list before being reparented.
    if (PhoneWindow* over = qobject_cast<PhoneWindow*>(parentWidget())) over->removeOverlay(this);
    setParent(view_);
    setGeometry(view_->rect());
    // setParent leaves a widget hidden, so it is shown and raised again here.
    QWidget::show();
    raise();
}

bool ProgressHUD::hide(QWidget* view, bool animated) {
    Q_UNUSED(animated);
    const auto huds = hudsOn(view);
    for (ProgressHUD* hud : huds) {
        // Marked first so that placeAll and turn leave it alone until deleteLater removes it.
        hud->hiding_ = true;
        hud->QWidget::hide();
        hud->deleteLater();
    }
    return !huds.isEmpty();
}

bool ProgressHUD::isShown(const QWidget* view) { return !hudsOn(view).isEmpty(); }

int ProgressHUD::count(const QWidget* view) { return static_cast<int>(hudsOn(view).size()); }

void ProgressHUD::setLabelText(const QString& text) {
    label_ = text;
    update();
}

// update repaints the current step even when no timer gets started.
void ProgressHUD::turn() {
    update();
    // On the real clock the spinner turns while it is seen; a virtual clock gets no entries
    // from it.
    if (hiding_ || !isVisible() || turning_->isActive() || Clock::shared().isVirtual()) return;
    // The timer's ticks only repaint; paintEvent reads the clock to pick the step that is drawn.
    turning_->start(kStepMs, true, [this] { update(); });
}

void ProgressHUD::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    turn();
}

// Stopping here means a HUD out of sight runs no timer; showEvent starts it again through turn.
void ProgressHUD::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    turning_->stop();
}

// Only resizes of the current parent apply, so while the HUD is over the window the view's resizes
// are ignored. It returns false so the watched widget still gets every event.
bool ProgressHUD::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(watched)->rect());
    return false;
}

// Accepting presses keeps them from reaching the view beneath. Over the window, the
// transparent-for-mouse attribute means none arrive here.
void ProgressHUD::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ProgressHUD::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(systemFont(14));
    const int labelWidth = label_.isEmpty() ? 0 : fm.horizontalAdvance(label_) + 24;
    // The box is at least kBoxSize wide, grows with the label plus 12 points on each side, and is
    // capped at the HUD's width minus 40. For example, a 150-point label in a 375-wide HUD gives
    // min(335, 174) = 174.
    const int boxWidth = std::min(width() - 40, std::max(kBoxSize, labelWidth));
    const int boxHeight = kBoxSize + (label_.isEmpty() ? 0 : fm.height() + 4);
    const QRectF box((width() - boxWidth) / 2.0, (height() - boxHeight) / 2.0, boxWidth, boxHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 200));
    p.drawRoundedRect(box, 8, 8);

    const QPointF centre(box.center().x(), box.top() + kBoxSize / 2.0);
    // For example, at 1000 ms: 1000 / 80 = 12, and 12 % 12 = 0, so spoke 0 is lit.
    const int step = int((Clock::shared().nowMs() / kStepMs) % kSpokes);
    for (int i = 0; i < kSpokes; ++i) {
        // Spoke step has age 0 and is opaque, and each older spoke fades by 200/12 alpha. The
        // spoke just after step has age 11, giving alpha 255 - 2200/12 = 72.
        const int age = (step - i + kSpokes) % kSpokes;
        QColor c(255, 255, 255, 255 - age * 200 / kSpokes);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        // Spoke 0 points straight up, and indices advance clockwise on screen. Each line runs from
        // radius 9 to radius 18 around the spinner centre.
        const qreal angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        p.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * 9,
                   centre + QPointF(std::cos(angle), std::sin(angle)) * 18);
    }
    if (!label_.isEmpty()) {
        p.setPen(Qt::white);
        p.setFont(systemFont(14));
        // The label row starts 12 points above the bottom of the spinner area and spans the box's
        // width.
        p.drawText(QRectF(box.left(), box.top() + kBoxSize - 12, box.width(), fm.height() + 8),
                   Qt::AlignCenter, label_);
    }
}

}  // namespace platform::ui
