#pragma once
// The money pages against the local service: a signed-in errand courier (balance, card,
// withdrawal password and histories set through the service), a phone window with a
// navigation stack whose root is a plain screen standing in for the mine page, and helpers
// to open pages, wait for their requests and read what they show.

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "MoneyBook.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class QWidget;
class RequestScreen;

class MoneyTestEnv : public AppTestEnv {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Signs an admitted courier in (the app carries the session) with these figures.
    void signInCourier(double balance = 0, const std::string& bankNumber = {},
                       const std::string& bankName = {});
    // Pushes a page (not animated) and lets its requests be answered.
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
    void settle();
    // Handles events until the service has received `count` requests to `path`.
    void waitForRequests(const std::string& path, std::size_t count);
    void popTop();
    // Covers the top page with a plain one and pops it again: it is about to be shown anew.
    void coverAndUncover();

    // Taps / types like a finger; fails the test when the widget is not there to take it.
    void tap(const QString& name);
    void type(const QString& name, const QString& text);
    QString textOf(const QString& name) const;
    bool showing(const QString& text) const;
    // The page's warning: its text while it is being shown, else "".
    static QString warning(RequestScreen* screen);

    // Histories of the signed-in courier in the service, newest first.
    void addBills(const QJsonArray& bills);
    void addHistory(service::MoneyBook::History history, const QJsonArray& records);
    service::Courier courier() const;
    // The JSON bodies the service received for `path`.
    std::vector<QJsonObject> bodies(const std::string& path) const;

    std::unique_ptr<LocalServiceFixture> service;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    platform::ui::ViewController* home = nullptr;
    std::string courierId;
};
