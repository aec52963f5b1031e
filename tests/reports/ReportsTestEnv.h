#pragma once
// The statistics, notice and feedback pages against the local service: a signed-in
// courier, a phone window with a navigation stack whose root is a plain screen, an admin
// client that seeds the service, and helpers to open pages, wait for their requests and
// read what is shown.

#include <QJsonObject>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class ReportsTestEnv : public AppTestEnv {
  protected:
    // Every wait for the service is bounded only by this (ctest's time-out is longer).
    static constexpr int kPatienceMs = 120000;

    void SetUp() override;
    void TearDown() override;

    void signInCourier(int type = 0, int profession = 1);
    // POSTs (or DELETEs) a JSON body to an admin route; fails the test unless "state" is 0.
    QJsonObject admin(const std::string& path, const QJsonObject& body,
                      const char* method = "POST");

    // Pushes a screen (not animated) and lets its first requests be answered.
    template <class C>
    C* open(C* screen = nullptr) {
        if (!screen) screen = new C;
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    void popTop(bool animated = false);
    // Waits until no request manager of the stack's screens has a request in flight.
    void settle();
    // Waits until the service has received `count` requests to `path`, then settles.
    void waitForRequests(const std::string& path, size_t count);
    std::vector<std::string> targets(const std::string& path) const;

    bool showing(const QString& text) const;
    void tap(const QString& name);
    void tap(QWidget* widget);
    QWidget* find(const QString& name) const;

    // Saves a screenshot when COURIER_SHOTS_DIR names a folder.
    void shot(const QString& name);

    std::unique_ptr<LocalServiceFixture> service;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    platform::ui::ViewController* home = nullptr;
    std::string courierId;
};
