/*
 * Makes a widget tappable by filtering its mouse events. The recogniser is a QObject child of the
 * widget and its event filter, so it is destroyed with the widget. A left press is swallowed and
 * remembered. The matching left release is swallowed too, and runs the handler only if it lands
 * inside the widget's rect. While disabled, every event passes through untouched.
 */
#include "platform/ui/TapGesture.h"

#include <QMouseEvent>
#include <QWidget>

namespace platform::ui {

TapGesture* TapGesture::attach(QWidget* widget, std::function<void()> handler) {
    if (!widget) return nullptr;
    return new TapGesture(widget, std::move(handler));
}

TapGesture::TapGesture(QWidget* widget, std::function<void()> handler)
    : QObject(widget), handler_(std::move(handler)) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    widget->installEventFilter(this);
}

bool TapGesture::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !enabled_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                pressed_ = true;
                // The press is consumed, so the widget's own press handling never sees a press
                // that may end in a tap.
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (pressed_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                pressed_ = false;
                if (widget->rect().contains(
                        static_cast<QMouseEvent*>(event)->position().toPoint())) {
                    auto handler =
                        handler_;  // the handler may destroy the widget and this recogniser
                    if (handler) handler();
                }
                return true;
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace platform::ui
