#pragma once
// A tap recogniser for any widget: press and release inside the widget calls the handler.
// It lives as a child of the widget and goes away with it.

#include <QObject>
#include <functional>

class QWidget;

namespace platform::ui {

class TapGesture : public QObject {
    Q_OBJECT
  public:
    // Attaches to `widget` (which then accepts touches) and returns the recogniser.
    static TapGesture* attach(QWidget* widget, std::function<void()> handler);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TapGesture(QWidget* widget, std::function<void()> handler);
    std::function<void()> handler_;
    bool pressed_ = false;
    bool enabled_ = true;
};

}  // namespace platform::ui
