#pragma once
// The order lists against the local service: a signed-in errand courier, a phone window
// with a navigation stack whose root is a plain screen standing in for the home screen,
// and helpers to open the two containers, wait for their requests and read rows.

#include <QJsonArray>
#include <QJsonObject>
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class QUrlQuery;

namespace platform::ui {
class TableView;
}

class ListsTestEnv : public AppTestEnv {
  protected:
    // The courier's position (Zhengzhou) and the phone the tests sign in with.
    static constexpr double kLatitude = 34.7466;
    static constexpr double kLongitude = 113.6253;

    void SetUp() override;
    void TearDown() override;

    // Signs a new admitted courier of that type in: the app carries its session cookie.
    void signInCourier(int type = 0, int profession = 0);
    // Pushes a container (animated off) and lets its first requests be answered.
    template <class C>
    C* open() {
        auto* screen = new C;
        nav->pushViewController(screen, false);
        processEvents();
        settle();
        return screen;
    }
    // Waits until no request manager of the window's screens has a request in flight.
    void settle();
    void popTop();

    // Orders of the signed-in courier in the service: accepted (state 3 or 4) or finished (5).
    QJsonObject addOwnOrder(QJsonObject fields);
    // An open order whose pick-up point is `metres` north of the courier.
    QJsonObject addOpenOrderAt(double metresNorth, QJsonObject fields = {});

    // Query of the last request to `path`, and all of them.
    QUrlQuery lastQuery(const std::string& path) const;
    std::vector<QUrlQuery> queries(const std::string& path) const;
    std::string lastTarget(const std::string& path) const;

    // Shown texts (toasts, rows) and a drag on a table, as a finger would do it.
    bool showing(const QString& text) const;
    void drag(platform::ui::TableView* table, int fromY, int toY);

    std::unique_ptr<LocalServiceFixture> service;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    platform::ui::ViewController* home = nullptr;
    std::string courierId;
};
