#pragma once
// Scoped named notifications for a screen and the screens it hosts (a task screen and its
// page). Named notifications carry no sender by themselves, so a screen left alive under
// newer ones would act on what was meant for the screen on top. A scope fixes that:
//
//   - post() sends a notification on the default centre with the scope as its sender;
//   - observe() handles a name only while the scope is live, and only when the post came
//     from the same scope or without a sender (the application delegate, a test); posts
//     from another scope or any other sender are ignored, and so is everything while the
//     scope is not live (a screen covered by newer ones does nothing, even on its own posts);
//   - a scope is live while its anchor screen is the top screen of its navigation stack
//     (outside any stack: while the anchor is in view).
//
// Broadcasts that every screen must see (e.g. "code") are observed on the default centre
// directly, not through a scope.
//
// A screen makes its scope with itself as anchor; the screens it hosts find it with
// NotificationScope::of(this) (the scope of the nearest controller up the QObject parents).
//
//   scope_ = new platform::NotificationScope(this);           // the hosting screen
//   scope_->observe(this, "stateChange", [this](auto&) { ... });
//   scope_->post("FinishArrive");
//   auto* scope = platform::NotificationScope::of(this);      // a hosted page

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "platform/notify/NotificationCenter.h"

namespace platform::ui {
class ViewController;
}

namespace platform {

class NotificationScope : public QObject {
    Q_OBJECT
  public:
    // The scope is a child of `anchor` and goes with it.
    explicit NotificationScope(ui::ViewController* anchor);

    ui::ViewController* anchor() const { return anchor_; }
    bool isLive() const;

    // Handles `name` for `observer` under the rules above; removed with the observer.
    void observe(QObject* observer, const QString& name, NotificationCenter::Handler handler);
    // Posts `name` with this scope as the sender.
    void post(const QString& name, const QVariantMap& userInfo = {});
    // Whether a notification reaches this scope's observers now.
    bool accepts(const Notification& note) const;

    // The scope of `screen` or of the nearest QObject parent that has one; null if none.
    static NotificationScope* of(const QObject* screen);

  private:
    QPointer<ui::ViewController> anchor_;
};

}  // namespace platform
