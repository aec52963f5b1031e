/*
 * Wraps the default centre so that a screen's observers fire only while its anchor is on top, and
 * only for posts from this scope or with no sender. The scope is a direct child of its anchor,
 * which lets of() find it by walking up the parents.
 */
#include "platform/notify/NotificationScope.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace platform {

NotificationScope::NotificationScope(ui::ViewController* anchor)
    : QObject(anchor), anchor_(anchor) {
    setObjectName(QStringLiteral("notificationScope"));
}

bool NotificationScope::isLive() const {
    if (!anchor_) return false;
    if (auto* nav = anchor_->navigationController()) {
        // The anchor, or the controller that hosts it, is the top of the stack.
        for (const QObject* o = anchor_; o; o = o->parent())
            if (o == nav->topViewController()) return true;
        return false;
    }
    return anchor_->isInView();
}

bool NotificationScope::accepts(const Notification& note) const {
    return (note.sender == this || note.sender == nullptr) && isLive();
}

void NotificationScope::observe(QObject* observer, const QString& name,
                                NotificationCenter::Handler handler) {
    // The handler stays in the centre after the scope is gone; this guard makes it do nothing
    // then.
    QPointer<NotificationScope> self(this);
    NotificationCenter::defaultCenter().addObserver(
        observer, name, [self, handler = std::move(handler)](const Notification& note) {
            if (self && self->accepts(note)) handler(note);
        });
}

void NotificationScope::post(const QString& name, const QVariantMap& userInfo) {
    NotificationCenter::defaultCenter().post(name, userInfo, this);
}

NotificationScope* NotificationScope::of(const QObject* screen) {
    for (const QObject* o = screen; o; o = o->parent())
        if (auto* scope = o->findChild<NotificationScope*>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    return nullptr;
}

}  // namespace platform
