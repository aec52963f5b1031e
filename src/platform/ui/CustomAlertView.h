#pragma once
// An alert that shows a custom content view, centred over a dimmed cover that fills the
// phone window (over the navigation bar and everything else). With closing on a cover
// tap switched on, a tap outside the content closes it; otherwise the cover only takes
// the touches. The content view becomes the alert's child and goes with it.
// A closed alert deletes itself (deleteLater); hold it in a QPointer. It belongs to the
// screen it was shown from and goes with it (PhoneWindow).
//
// Widget name: "customAlertView" (the cover).

#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform::ui {

class CustomAlertView : public QWidget {
    Q_OBJECT
  public:
    CustomAlertView(QWidget* contentView, bool closesOnCoverTap);

    QWidget* contentView() const { return content_; }
    bool closesOnCoverTap() const { return closesOnCoverTap_; }

    // Shows it over the phone window of `anyWidgetInWindow` (or the key window).
    bool show(QWidget* anyWidgetInWindow = nullptr);
    // Closes it; `completion` runs once it is gone.
    void close(std::function<void()> completion = {});
    bool isOpen() const { return shown_ && !closed_; }

    static QList<CustomAlertView*> presented(const QWidget* anyWidgetInWindow = nullptr);

  signals:
    void closed();

  protected:
    // QWidget::close(): closes as close() does.
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QPointer<QWidget> content_;
    bool closesOnCoverTap_ = false;
    bool shown_ = false;
    bool closed_ = false;
};

}  // namespace platform::ui
