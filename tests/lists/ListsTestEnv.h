#pragma once
// The order lists against the local service: a signed-in errand courier, a phone window
// with a navigation stack whose root is a plain screen standing in for the home screen,
// and helpers to open the two containers, wait for their requests and read rows.

#include <QJsonArray>
#include <QJsonObject>
#include <memory>
#include <string>

#include "support/ScreenStackTestEnv.h"

class QUrlQuery;

namespace platform::ui {
class TableView;
}

class ListsTestEnv : public ScreenStackTestEnv {
  protected:
    // The courier's position (Zhengzhou) and the phone the tests sign in with.
    static constexpr double kLatitude = 34.7466;
    static constexpr double kLongitude = 113.6253;

    void SetUp() override;

    // Signs a new admitted courier of that type in: the app carries its session cookie.
    void signInCourier(int type = 0, int profession = 0);
    // Pops the top screen (not animated) without waiting for what it asks.
    void popTop();

    // Orders of the signed-in courier in the service: accepted (state 3 or 4) or finished (5).
    QJsonObject addOwnOrder(QJsonObject fields);
    // An open order whose pick-up point is `metres` north of the courier.
    QJsonObject addOpenOrderAt(double metresNorth, QJsonObject fields = {});

    // Query of the last request to `path`, and all of them.
    QUrlQuery lastQuery(const std::string& path) const;
    std::vector<QUrlQuery> queries(const std::string& path) const;

    // A drag on a table, as a finger would do it.
    void drag(platform::ui::TableView* table, int fromY, int toY);
};
