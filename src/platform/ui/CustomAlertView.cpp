/*
 * Shows a custom alert and closes it. show() adds the cover to the phone window as an overlay and
 * centres the content. close() hides the alert, emits closed() and schedules its deletion.
 * presented() picks the open alerts out of a window's overlays. An alert shows at most once.
 */
#include "platform/ui/CustomAlertView.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/PhoneWindow.h"

namespace platform::ui {

CustomAlertView::CustomAlertView(QWidget* contentView, bool closesOnCoverTap)
    : content_(contentView), closesOnCoverTap_(closesOnCoverTap) {
    setObjectName(QStringLiteral("customAlertView"));
    if (content_) content_->setParent(this);
}

bool CustomAlertView::show(QWidget* anyWidgetInWindow) {
    // A second call changes nothing: it returns true while the alert is still open and false once
    // it is closed.
    if (shown_ || closed_) return isOpen();
    PhoneWindow* window = PhoneWindow::forWidget(anyWidgetInWindow);
    if (!window) return false;
    shown_ = true;
    window->addOverlay(this, anyWidgetInWindow);
    if (content_) {
        content_->show();
        content_->raise();
    }
    // Centres the content at once instead of waiting for a resize event; the null event skips the
    // base handler.
    resizeEvent(nullptr);
    return true;
}

void CustomAlertView::close(std::function<void()> completion) {
    if (closed_) return;
    // Set first so that a nested close() returns at once. The completion runs while the object
    // still exists, because deleteLater deletes it only later in the event loop.
    closed_ = true;
    hide();
    emit closed();
    deleteLater();
    if (completion) completion();
}

void CustomAlertView::closeEvent(QCloseEvent* event) {
    close();
    event->accept();
}

QList<CustomAlertView*> CustomAlertView::presented(const QWidget* anyWidgetInWindow) {
    QList<CustomAlertView*> out;
    PhoneWindow* window = PhoneWindow::forWidget(anyWidgetInWindow);
    if (!window) return out;
    for (QWidget* overlay : window->overlays())
        if (auto* alert = qobject_cast<CustomAlertView*>(overlay); alert && alert->isOpen())
            out << alert;
    return out;
}

void CustomAlertView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
}

void CustomAlertView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // The click position and the content's geometry share the cover's coordinates because the
    // content is the cover's child.
    const bool onContent = content_ && content_->geometry().contains(event->position().toPoint());
    if (!onContent && closesOnCoverTap_) close();
}

void CustomAlertView::resizeEvent(QResizeEvent* event) {
    if (event) QWidget::resizeEvent(event);
    if (!content_) return;
    const QSize size = content_->size();
    content_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

}  // namespace platform::ui
