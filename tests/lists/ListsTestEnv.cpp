/*
 * Implements the shared fixture of the list tests. It places the courier at a fixed position and
 * signs a courier in against the local service. It seeds orders owned by that courier or open at a
 * set distance, reads back the query strings the lists sent, and drags table views with synthetic
 * mouse events. signInCourier must run before addOwnOrder, since own orders take the courier id it
 * stores.
 */
#include "ListsTestEnv.h"

#include <QApplication>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QUrl>
#include <QUrlQuery>

#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "platform/ui/TableView.h"

void ListsTestEnv::SetUp() {
    ScreenStackTestEnv::SetUp();
    auto& where = PostmanImformationHelper::manager();
    where.nowLatitude = kLatitude;
    where.nowLongtitude = kLongitude;
}

// Admits a courier of the given type and sets profession and position on the service. It then
// rebuilds the session cookie from what signIn returns and mirrors id, type and profession into
// the app singletons the lists read.
void ListsTestEnv::signInCourier(int type, int profession) {
    courierId = service->addAdmittedCourier("13912345678", 2, type);
    service->service().updateCourier(courierId, [&](service::Courier& c) {
        c.profession = profession;
        c.latitude = kLatitude;
        c.longitude = kLongitude;
    });
    SessionCookie::rebuild(QString::fromStdString(service->signIn(courierId)));
    // As the home screen's sign-in leaves it: the lists keep their copies for this courier.
    Singletonbrko::shareSingletonbrko().Id = QString::fromStdString(courierId);
    PostmanImformationHelper::manager().typeId = type;
    PostmanImformationHelper::manager().professionId = profession;
}

void ListsTestEnv::popTop() {
    nav->popViewControllerAnimated(false);
    processEvents();
}

QJsonObject ListsTestEnv::addOwnOrder(QJsonObject fields) {
    // An own order is in state 3 unless the caller sets one, and always belongs to the signed-in
    // courier, replacing any postman given.
    if (!fields.contains("state")) fields.insert("state", 3);
    fields.insert("postman", QString::fromStdString(courierId));
    return service->service().addOrder(fields);
}

QJsonObject ListsTestEnv::addOpenOrderAt(double metresNorth, QJsonObject fields) {
    // One degree of latitude is about 110.9 km here; the exact distance is the geodesic's.
    fields.insert("startLatitude", kLatitude + metresNorth / 110900.0);
    fields.insert("startLongitude", kLongitude);
    return service->service().addOrder(fields);
}

// Collects the query part of each request the service recorded for path, in order; lastQuery gives
// an empty query when there was none.
std::vector<QUrlQuery> ListsTestEnv::queries(const std::string& path) const {
    std::vector<QUrlQuery> out;
    for (const auto& r : service->requestsTo(path))
        out.push_back(QUrlQuery(QUrl(QString::fromStdString(r.target)).query()));
    return out;
}

QUrlQuery ListsTestEnv::lastQuery(const std::string& path) const {
    auto all = queries(path);
    return all.empty() ? QUrlQuery() : all.back();
}

// Presses at the table's horizontal centre, moves in 8 equal steps and releases at toY, so 400 to
// 0 passes 350, 300 … 0; the final processEvents lets the table react before the caller checks it.
void ListsTestEnv::drag(platform::ui::TableView* table, int fromY, int toY) {
    const int x = table->width() / 2;
    auto send = [&](QEvent::Type type, int y, Qt::MouseButtons buttons) {
        const QPointF local(x, y);
        QMouseEvent event(type, local, local, table->mapToGlobal(local), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(table, &event);
    };
    send(QEvent::MouseButtonPress, fromY, Qt::LeftButton);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, fromY + (toY - fromY) * i / steps, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, toY, Qt::NoButton);
    processEvents();
}
