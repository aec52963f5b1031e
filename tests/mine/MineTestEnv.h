#pragma once
// The personal centre's mine and referral pages against the local service: a signed-in
// courier, a phone window with a navigation stack whose root is a plain screen standing in
// for the home screen, and helpers to open pages, wait for their requests and read what
// they show.

#include <QJsonObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "ServiceTypes.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class QWidget;

class MineTestEnv : public AppTestEnv {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Signs a courier in (the app carries the session and its `Id`); `change` sets its record.
    void signInCourier(const std::function<void(service::Courier&)>& change = {});
    // Pushes a page (not animated) and lets its requests be answered.
    template <class C>
    C* open(C* screen = new C) {
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Handles events until no request of the window's screens is in flight.
    void settle();
    // Handles events until the service has received `count` requests to `path`.
    void waitForRequests(const std::string& path, std::size_t count);
    platform::ui::ViewController* top() const { return nav->topViewController(); }
    QString topClass() const;
    void popTop();

    // Taps / types like a finger; fails the test when the widget is not there to take it.
    void tap(const QString& name);
    void tap(QWidget* widget);
    void type(const QString& name, const QString& text);
    QWidget* find(const QString& name) const;
    QString textOf(const QString& name) const;
    bool showing(const QString& text) const;

    service::Courier courier() const { return service->courier(courierId); }
    std::string lastTarget(const std::string& path) const;

    std::unique_ptr<LocalServiceFixture> service;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    platform::ui::ViewController* home = nullptr;
    std::string courierId;
};
