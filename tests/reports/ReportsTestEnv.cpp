/*
 * Implements the helpers that the report tests share: signing a courier in on the local service
 * and mirroring its type and profession in the app, seeding through admin routes, popping screens,
 * waiting for requests, and saving screenshots. Most waits end in settle, which watches only the
 * request managers that are children of the screens on the navigation stack. A page's requests are
 * covered only while that page is on the stack.
 */
#include "ReportsTestEnv.h"

#include <httplib.h>

#include <QDir>
#include <QJsonDocument>

#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/WidgetTree.h"

void ReportsTestEnv::signInCourier(int type, int profession) {
    courierId = service->addAdmittedCourier("13912345678", 2, type);
    service->service().updateCourier(courierId,
                                     [&](service::Courier& c) { c.profession = profession; });
    // The session cookie is rebuilt from the sign-in reply so that the app's later requests go out
    // as this courier.
    SessionCookie::rebuild(QString::fromStdString(service->signIn(courierId)));
    PostmanImformationHelper::manager().typeId = type;
    PostmanImformationHelper::manager().professionId = profession;
}

QJsonObject ReportsTestEnv::admin(const std::string& path, const QJsonObject& body,
                                  const char* method) {
    httplib::Client client(service->baseUrl());
    // Converted from milliseconds to whole seconds; integer division drops any remainder.
    client.set_read_timeout(kPatienceMs / 1000, 0);
    const std::string json = QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
    auto result = std::string(method) == "DELETE" ? client.Delete(path, json, "application/json")
                                                  : client.Post(path, json, "application/json");
    EXPECT_TRUE(result) << path;
    if (!result) return {};
    const QJsonObject reply =
        QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
    // The default of -1 makes a reply without "state" fail, instead of passing as 0.
    EXPECT_EQ(reply.value("state").toInt(-1), 0) << path << " " << result->body;
    return reply;
}

void ReportsTestEnv::popTop(bool animated) {
    nav->popViewControllerAnimated(animated);
    // Only an animated pop needs the clock moved past the transition.
    if (animated) advance(platform::ui::NavigationController::kTransitionMs);
    processEvents();
}

void ReportsTestEnv::settle() {
    // Screens on the stack, whoever owns them (the notice page belongs to its home screen).
    auto idle = [&] {
        for (auto* screen : nav->viewControllers())
            for (auto* manager : screen->findChildren<platform::RequestManager*>())
                if (manager->inFlight() > 0) return false;
        return true;
    };
    processEvents();
    // Fails the test if any request is still in flight after kPatienceMs.
    ASSERT_TRUE(waitFor(idle, kPatienceMs));
    processEvents();
}

void ReportsTestEnv::waitForRequests(const std::string& path, size_t count) {
    // Uses "at least", so requests already in the log count toward the total.
    ASSERT_TRUE(waitFor([&] { return service->requestsTo(path).size() >= count; }, kPatienceMs))
        << path << " never reached " << count << " requests";
    settle();
}

std::vector<std::string> ReportsTestEnv::targets(const std::string& path) const {
    std::vector<std::string> out;
    for (const auto& r : service->requestsTo(path)) out.push_back(r.target);
    return out;
}

void ReportsTestEnv::shot(const QString& name) {
    const QString dir = qEnvironmentVariable("COURIER_SHOTS_DIR");
    // With the variable unset, nothing is written and the test goes on.
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    processEvents();
    EXPECT_TRUE(platform::ui::WidgetTree::saveScreenshot(window.get(), dir + "/" + name));
}
