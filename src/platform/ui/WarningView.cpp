/*
 * Builds a grey rounded strip on a screen's view and fades a message into it. The strip starts at
 * alpha 0. Each showMessage restarts two timers. frames_ drives step(), which sets an eased alpha
 * from the clock. end_ fires once after kAnimationMs and calls finish(), which stops frames_ and
 * drops the alpha back to 0 at once. A message that arrives while its screen is covered is handed
 * to NavigationController::keepWhileOutOfSight and replayed later.
 */
#include "platform/ui/WarningView.h"

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <cmath>

namespace platform::ui {

WarningView::WarningView(QWidget* parent)
    : View(parent), frames_(std::make_unique<Timer>()), end_(std::make_unique<Timer>()) {}

WarningView::~WarningView() = default;

WarningView* WarningView::install(QWidget* screenView, int topFromCentre, int height,
                                  QSize labelSize) {
    if (!screenView) return nullptr;
    // Example: a 375 x 667 view with topFromCentre -50 has its centre at 333.5, giving a top edge
    // of floor(283.5) = 283 and a left edge of floor(112.5) = 112.
    const qreal centreY = screenView->height() / 2.0;
    return build(screenView,
                 QRect(int(std::floor((screenView->width() - kWidth) / 2.0)),
                       int(std::floor(centreY + topFromCentre)), kWidth, height),
                 labelSize);
}

WarningView* WarningView::build(QWidget* parent, const QRect& frame, QSize labelSize) {
    auto* view = new WarningView(parent);
    view->setObjectName(QStringLiteral("warningView"));
    view->setGeometry(frame);
    view->setBackgroundColor(QColor(193, 193, 193));
    view->setCornerRadius(5);
    view->setClipsToBounds(true);
    view->label_ = new Label(view);
    view->label_->setObjectName(QStringLiteral("warningText"));
    view->label_->setGeometry(QRect(QPoint(0, 0), labelSize));
    view->label_->setTextAlignment(Qt::AlignHCenter);
    view->label_->setFontSize(17);
    setAlpha(view, 0);
    view->show();
    return view;
}

// Only end_ counts here, so this is true from showMessage until finish runs kAnimationMs later.
bool WarningView::isAnimating() const { return end_->isActive(); }

void WarningView::showMessage(const QString& text) {
    // Its screen covered: the message would land on another screen; it waits for its own.
    QPointer<WarningView> self(this);
    // The replay holds a QPointer, so a warning view destroyed while waiting is skipped. The
    // "warning\n"-prefixed text is the key under which the same message kept again replaces the
    // earlier one.
    if (NavigationController::keepWhileOutOfSight(
            this, QStringLiteral("a warning"),
            [self, text] {
                if (self) self->showMessage(text);
            },
            QStringLiteral("warning\n") + text))
        return;
    label_->setText(text);
    raise();
    // Progress is measured against the clock, not by counting ticks. A second message restarts the
    // fade from 0.
    startMs_ = Clock::shared().nowMs();
    setAlpha(this, 0);
    frames_->start(50, true, [this] { step(); });
    end_->start(kAnimationMs, false, [this] { finish(); });
}

void WarningView::step() {
    const qreal t =
        std::clamp<qreal>(qreal(Clock::shared().nowMs() - startMs_) / kAnimationMs, 0, 1);
    // Quadratic ease-in-out. At 500 ms, t is 0.25 and alpha is 0.125; at 1500 ms, t is 0.75 and
    // alpha is 1 - 0.25/2 = 0.875.
    const qreal eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    setAlpha(this, eased);
}

void WarningView::finish() {
    frames_->stop();
    setAlpha(this, 0);
}

}  // namespace platform::ui
