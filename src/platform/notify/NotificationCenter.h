#pragma once
// Named notifications, delivered synchronously on the main thread.
// An observer is tied to an owner object and goes away when the owner is destroyed.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    QVariantMap userInfo;
    QObject* sender = nullptr;
};

class NotificationCenter : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Registers `handler` for `name` on behalf of `owner`. The same owner may observe
    // the same name more than once; each registration receives each post.
    void addObserver(QObject* owner, const QString& name, Handler handler);
    // Removes the owner's registrations for `name`, or all of them when `name` is empty.
    void removeObserver(QObject* owner, const QString& name = QString());
    void post(const QString& name, const QVariantMap& userInfo = {}, QObject* sender = nullptr);

    // The registrations for `name`, or for every name when `name` is empty.
    int observerCount(const QString& name = QString()) const;
    void resetForTests();

  private:
    struct Entry {
        quint64 id;
        QObject* owner;
        QString name;
        Handler handler;
    };
    void forgetOwner(QObject* owner);
    std::vector<Entry> entries_;
    quint64 nextId_ = 1;
};

}  // namespace platform
