/*
 * Keeps a flat list of observer entries, each with its own id, owner, name and handler. A post
 * first collects the ids that match and then delivers to each one still present, so changes made
 * during delivery are respected. An owner's destroyed signal, connected on its first registration,
 * removes all its entries.
 */
#include "platform/notify/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter& center = *new NotificationCenter;
    return center;
}

void NotificationCenter::addObserver(QObject* owner, const QString& name, Handler handler) {
    // Connects destroyed only for an owner not yet in the list, so a second registration does not
    // add a second connection.
    const bool known = std::any_of(entries_.begin(), entries_.end(),
                                   [owner](const Entry& e) { return e.owner == owner; });
    entries_.push_back({nextId_++, owner, name, std::move(handler)});
    if (!known && owner) {
        connect(owner, &QObject::destroyed, this, [this, owner] { forgetOwner(owner); });
    }
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) {
                                      // An empty name matches every entry of the owner.
                                      return e.owner == owner && (name.isEmpty() || e.name == name);
                                  }),
                   entries_.end());
}

void NotificationCenter::forgetOwner(QObject* owner) { removeObserver(owner); }

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo, QObject* sender) {
    // Observers may add or remove observers (or destroy their owners) while handling;
    // deliver to those registered at the time of the post that are still registered.
    std::vector<quint64> ids;
    for (const Entry& e : entries_)
        if (e.name == name) ids.push_back(e.id);
    const Notification note{name, userInfo, sender};
    for (quint64 id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) continue;
        // The handler is copied before the call, because a handler that adds observers can
        // reallocate entries_ and leave the iterator dangling.
        Handler handler = it->handler;
        handler(note);
    }
}

int NotificationCenter::observerCount(const QString& name) const {
    if (name.isEmpty()) return static_cast<int>(entries_.size());
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.name == name; }));
}

void NotificationCenter::resetForTests() {
    for (const Entry& e : entries_)
        if (e.owner) disconnect(e.owner, &QObject::destroyed, this, nullptr);
    entries_.clear();
}

}  // namespace platform
