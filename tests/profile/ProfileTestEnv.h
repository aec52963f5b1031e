#pragma once
// The world of a profile or settings test: a signed-in courier in the local service (its
// session in the cookie store and under "cookie"), the service as API and web host, a
// phone window whose stack starts with a plain screen in the mine page's place, the
// hotline "4006000000", and the dialler recording only.

#include <QJsonObject>
#include <memory>
#include <ostream>
#include <string>

#include "ServiceTypes.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class QAbstractButton;
class QImage;

namespace platform::ui {
class AlertController;
}

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class ProfileTestEnv : public AppTestEnv {
  protected:
    static constexpr int kRealMs = 60000;  // ceiling for real-time waits on a condition
    static inline const QString kHotline = QStringLiteral("4006000000");

    void SetUp() override;
    void TearDown() override;

    // Adds the courier (signed in: Singletonbrko::Id, the session cookie and "cookie").
    std::string addCourier(const std::function<void(service::Courier&)>& change = {});
    // Pushes `screen` onto the window's stack, unanimated, and lets it load.
    void push(platform::ui::ViewController* screen);

    platform::ui::ViewController* top() const { return nav->topViewController(); }
    QString topClass() const;
    QWidget* find(const QString& name) const;
    void tap(const QString& name);
    void tapWidget(QWidget* widget);
    // The topmost alert (or sheet) presented, and a tap on its button reading `title`.
    platform::ui::AlertController* alert() const;
    void tapAlert(const QString& title);
    // The text the top screen's warning view is showing ("" once it has faded out).
    QString warning() const;

    // Waits until the service has `count` requests to `path` and nothing is in flight.
    bool waitForRequests(const std::string& path, size_t count = 1);
    bool settled() const;
    QJsonObject lastBody(const std::string& path) const;
    size_t count(const std::string& path) const { return service->requestsTo(path).size(); }
    bool sessionCookieInStore() const;

    std::unique_ptr<LocalServiceFixture> service;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    std::string courierId;
    std::string session;
};
