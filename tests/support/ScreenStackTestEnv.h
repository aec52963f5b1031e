#pragma once
// Screens tested against the local service: a phone window whose navigation stack starts
// with a plain screen ("home"), the service the app's requests go to, and the ways a test
// drives the screens as a finger would.

#include <QString>
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class QWidget;

class ScreenStackTestEnv : public AppTestEnv {
  protected:
    // Generous: the condition is what is waited for, this only ends a test that hangs.
    static constexpr int kPatienceMs = 120000;

    void SetUp() override;
    void TearDown() override;

    // Pushes a screen (not animated) and lets its first requests be answered.
    template <class C>
    C* open() {
        return open(new C);
    }
    template <class C>
    C* open(C* screen) {
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Handles events until no request of the window's screens is in flight.
    virtual void settle();
    // Handles events until the service has received `count` requests to `path`.
    void waitForRequests(const std::string& path, std::size_t count);
    // Pops the top screen (not animated) and lets the requests it caused be answered.
    void popTop();

    platform::ui::ViewController* top() const { return nav->topViewController(); }
    QString topClass() const;

    // Taps / types like a finger; fails the test when the widget is not there to take it.
    void tap(const QString& name);
    void tap(QWidget* widget);
    void type(const QString& name, const QString& text);
    QWidget* find(const QString& name) const;
    QString textOf(const QString& name) const;  // "<no NAME>" when it is not shown
    bool showing(const QString& text) const;
    // The target (path and query) of the last request to `path`, "" when none came.
    std::string lastTarget(const std::string& path) const;

    std::unique_ptr<LocalServiceFixture> service;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    platform::ui::ViewController* home = nullptr;
    std::string courierId;
};
