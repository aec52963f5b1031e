#pragma once
// The home screen. For now a bare screen with its title that records the remote
// notifications handed to it; the full screen replaces this file.

#include <QList>
#include <QVariantMap>

#include "platform/ui/ViewController.h"

class HomePageViewController : public platform::ui::ViewController {
    Q_OBJECT
public:
    explicit HomePageViewController(QObject* parent = nullptr);

    // A remote notification's payload, handed over by the application delegate.
    void addNSNotification(const QVariantMap& payload);
    QList<QVariantMap> receivedNotifications() const { return received_; }

protected:
    void viewDidLoad() override;

private:
    QList<QVariantMap> received_;
};
