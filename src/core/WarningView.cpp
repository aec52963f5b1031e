/*
 * Shows a short-lived warning over a screen. The factory builds the box on a parent widget and
 * keeps it centred, re-placing it whenever the parent is resized. showMessage sets the text and
 * starts a timer that raises the opacity from its current value to 1, then drops it to 0. Opacity
 * and mouse transparency always change together through setAlpha.
 */
#include "core/WarningView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>

namespace {
constexpr int kFadeMs = 2000;
constexpr int kStepMs = 100;
}  // namespace

WarningView* WarningView::create(QWidget* screenView, Size size, int offsetFromCentre) {
    return new WarningView(screenView, size, offsetFromCentre);
}

WarningView::WarningView(QWidget* parent, Size size, int offsetFromCentre)
    : QWidget(parent), fade_(this), offset_(offsetFromCentre), size_(size) {
    setObjectName("warningView");
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("#warningView { background-color: rgb(193, 193, 193); border-radius: 5px; }");
    const bool tall = size == Size::Tall;
    label_ = new QLabel(this);
    label_->setObjectName("warningText");
    label_->setAlignment(Qt::AlignCenter);
    label_->setGeometry(0, 0, tall ? 200 : 150, tall ? 40 : 30);
    QFont font = label_->font();
    font.setPixelSize(17);
    label_->setFont(font);
    opacity_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacity_);
    // Starting at alpha 0 keeps the box invisible and click-through before show() puts it on
    // screen.
    setAlpha(0);
    place();
    parent->installEventFilter(this);
    show();
}

bool WarningView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void WarningView::place() {
    QWidget* p = parentWidget();
    const int h = size_ == Size::Tall ? 40 : 30;
    // For example, a 390 by 844 parent with offset -50 puts the box at x 120, y 372.
    setGeometry((p->width() - 150) / 2, p->height() / 2 + offset_, 150, h);
}

double WarningView::alpha() const { return opacity_->opacity(); }

void WarningView::setAlpha(double a) {
    opacity_->setOpacity(a);
    setAttribute(Qt::WA_TransparentForMouseEvents, a <= 0.0);
}

void WarningView::showMessage(const QString& text) {
    label_->setText(text);
    raise();
    fadeFrom_ = alpha();
    fadeStart_ = platform::Clock::shared().nowMs();
    // Alpha comes from elapsed clock time, not from counting ticks. A repeat call restarts the
    // 2000 ms from the current alpha: from 0.4, at 500 ms alpha is 0.4 + 0.6 × 0.25 = 0.55.
    fade_.start(kStepMs, true, [this] {
        const qint64 elapsed = platform::Clock::shared().nowMs() - fadeStart_;
        if (elapsed >= kFadeMs) {
            fade_.stop();
            setAlpha(0);  // the animation is over: gone at once
            return;
        }
        setAlpha(fadeFrom_ + (1.0 - fadeFrom_) * double(elapsed) / kFadeMs);
    });
}
