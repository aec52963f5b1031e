#include "ListsTestEnv.h"

#include <QApplication>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QUrl>
#include <QUrlQuery>

#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"

void ListsTestEnv::SetUp() {
    AppTestEnv::SetUp();
    service = std::make_unique<LocalServiceFixture>();
    platform::Settings::shared().set("apiBase", QString::fromStdString(service->baseUrl()));
    window = std::make_unique<platform::ui::PhoneWindow>();
    home = new platform::ui::ViewController;
    home->setTitle(QStringLiteral("home"));
    nav = new platform::ui::NavigationController(home);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto& where = PostmanImformationHelper::manager();
    where.nowLatitude = kLatitude;
    where.nowLongtitude = kLongitude;
    processEvents();
}

void ListsTestEnv::TearDown() {
    window.reset();
    service.reset();
    AppTestEnv::TearDown();
}

void ListsTestEnv::signInCourier(int type, int profession) {
    courierId = service->addAdmittedCourier("13912345678", 2, type);
    service->service().updateCourier(courierId, [&](service::Courier& c) {
        c.profession = profession;
        c.latitude = kLatitude;
        c.longitude = kLongitude;
    });
    SessionCookie::rebuild(QString::fromStdString(service->signIn(courierId)));
    PostmanImformationHelper::manager().typeId = type;
    PostmanImformationHelper::manager().professionId = profession;
}

void ListsTestEnv::settle() {
    auto idle = [&] {
        for (auto* manager : window->findChildren<platform::RequestManager*>())
            if (manager->inFlight() > 0) return false;
        for (auto* manager : nav->findChildren<platform::RequestManager*>())
            if (manager->inFlight() > 0) return false;
        return true;
    };
    processEvents();
    // Long replies (thousands of rows) take a while on a loaded machine: wait on the
    // condition, within ctest's own time-out rather than a short budget.
    ASSERT_TRUE(waitFor(idle, 120000));
    processEvents();
}

void ListsTestEnv::popTop() {
    nav->popViewControllerAnimated(false);
    processEvents();
}

QJsonObject ListsTestEnv::addOwnOrder(QJsonObject fields) {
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

std::string ListsTestEnv::lastTarget(const std::string& path) const {
    auto all = service->requestsTo(path);
    return all.empty() ? std::string() : all.back().target;
}

bool ListsTestEnv::showing(const QString& text) const {
    return platform::ui::WidgetTree::findByText(window.get(), text) != nullptr;
}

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
