#pragma once
// The phone's window: 375 x 667 points (one point is one pixel), white, with a root view
// controller filling it and an overlay layer above the content for alerts and toasts.
// Works on Qt's offscreen platform, where grab() gives screenshots.
//
// Ownership: the window adopts a parentless root controller and destroys it when it is
// replaced or when the window goes; a root controller with another parent is borrowed.

#include <QPointer>
#include <QWidget>

namespace platform::ui {

class ViewController;

class PhoneWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 375;
    static constexpr int kHeight = 667;

    explicit PhoneWindow(QWidget* parent = nullptr);
    ~PhoneWindow() override;

    // Replaces the root. While the window is visible the old root disappears and the new
    // one appears (without animation).
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const;

    // Shows the window and makes it the key window; the root appears.
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }
    static PhoneWindow* keyWindow();
    // The phone window `widget` is in; the key window when it is in none (for example a
    // screen that is not on the window yet); null when there is no window at all.
    static PhoneWindow* forWidget(const QWidget* widget);

    // Puts `overlay` above the content (and above earlier overlays), filling the window;
    // it stays there until it is destroyed or removed.
    void addOverlay(QWidget* overlay);
    QList<QWidget*> overlays() const;

    // The window as it looks now.
    QImage screenshot();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void releaseRoot(ViewController* controller);
    QPointer<ViewController> root_;
    QList<QPointer<QWidget>> overlays_;
};

}  // namespace platform::ui
