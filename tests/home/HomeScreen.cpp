/*
 * Builds and tears down the home-screen test fixture and its helpers. SetUp wires the app's
 * location, network, push and speech to test doubles before any screen exists, and TearDown undoes
 * this after the window goes. The helpers seed and sign in couriers on the local service, put home
 * screens on the navigation stack, and wait in real time. A wait counts as settled only when no
 * request manager in the window and no home screen's position reporter has a request in flight.
 */
#include "HomeScreen.h"

#include <QJsonDocument>

#include "core/LocationHelper.h"
#include "core/SessionCookie.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/AppInfo.h"
#include "platform/settings/Settings.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/store/UserDefaults.h"

using platform::ui::WidgetTree;

void HomeScreenTest::SetUp() {
    AppTestEnv::SetUp();
    HomePageViewController::resetProcessStateForTests();
    LocationHelper::resetForTests();
    // The factory keeps each source it makes in a QPointer list, so location() returns the newest
    // source and a deleted one reads as null; it must be installed before showHome, whose screen
    // starts location when it loads.
    platform::setLocationSourceFactoryForTests([this] {
        auto source = std::make_unique<platform::ScriptedLocationSource>();
        locations_.append(source.get());
        return source;
    });
    // The service must exist before its base URL can be stored as both the API and geocoder base.
    service = std::make_unique<LocalServiceFixture>();
    const QString base = QString::fromStdString(service->baseUrl());
    platform::Settings::shared().set("apiBase", base);
    platform::Settings::shared().set("geocoderBase", base);
    push = &platform::installFakePushClient();
    platform::SpeechSynthesizer::shared().resetForTests();
    speech = &platform::installFakeSpeechBackend();
    platform::UserDefaults::standard().setObject("CFBundleVersion",
                                                 platform::AppInfo::bundleVersion());
    window = std::make_unique<platform::ui::PhoneWindow>();
    window->makeKeyAndVisible();
}

void HomeScreenTest::TearDown() {
    // The window goes first, and processEvents lets its screens' deferred deletions run while the
    // service still answers; only then is the service stopped.
    window.reset();
    processEvents();
    service.reset();
    platform::installPushClient(nullptr);
    platform::setLocationSourceFactoryForTests({});
    LocationHelper::resetForTests();
    platform::SpeechSynthesizer::shared().resetForTests();
    AppTestEnv::TearDown();
}

std::string HomeScreenTest::addSignedInCourier(const std::string& phone, int state, int type,
                                               int profession) {
    service::Courier courier;
    courier.phone = phone;
    courier.name = "张三";
    courier.state = state;
    courier.type = type;
    courier.profession = profession;
    const std::string id = service->addCourier(courier);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject("phone", QString::fromStdString(phone));
    // The session id comes from the service's own sign-in, so the screen's automatic sign-in finds
    // a session the service knows.
    defaults.setObject(SessionCookie::kDefaultsKey, QString::fromStdString(service->signIn(id)));
    return id;
}

void HomeScreenTest::changeCourier(const std::string& id,
                                   const std::function<void(service::Courier&)>& change) {
    // ASSERT here only leaves this helper; the calling test runs on after the failure is recorded.
    ASSERT_TRUE(service->service().updateCourier(id, change));
}

HomePageViewController* HomeScreenTest::showHome() {
    // A new navigation controller replaces the window's root, so any earlier stack and its screens
    // stop being shown.
    home = new HomePageViewController;
    nav = new platform::ui::NavigationController(home);
    window->setRootViewController(nav);
    processEvents();
    return home;
}

HomePageViewController* HomeScreenTest::pushHome() {
    auto* next = new HomePageViewController;
    nav->pushViewController(next, false);
    processEvents();
    return next;
}

// Returns false as soon as any request manager among the window's children has a request in
// flight.
bool HomeScreenTest::settled() {
    for (auto* manager : window->findChildren<platform::RequestManager*>())
        if (manager->inFlight() > 0) return false;
    // The position reports go through a manager of their own.
    if (nav)
        for (auto* controller : nav->viewControllers())
            if (auto* screen = qobject_cast<HomePageViewController*>(controller))
                if (screen->positionReporter() && !idle(screen->positionReporter())) return false;
    return true;
}

bool HomeScreenTest::idle(QObject* owner) {
    for (auto* manager : owner->findChildren<platform::RequestManager*>())
        if (manager->inFlight() > 0) return false;
    if (auto* screen = qobject_cast<HomePageViewController*>(owner))
        if (screen->positionReporter() && owner != screen->positionReporter())
            return idle(screen->positionReporter());
    return true;
}

bool HomeScreenTest::waitForRequests(const std::string& path, size_t count) {
    // The && short-circuits: if `count` requests never arrive, the settled wait is skipped and
    // false is returned.
    return waitFor([&] { return service->requestsTo(path).size() >= count; }) &&
           waitFor([&] { return settled(); });
}

QJsonObject HomeScreenTest::body(const service::RecordedRequest& request) const {
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

QJsonObject HomeScreenTest::lastBody(const std::string& path) const {
    const auto requests = service->requestsTo(path);
    // With no request to `path` yet, an empty object is returned rather than touching back() on an
    // empty list.
    return requests.empty() ? QJsonObject() : body(requests.back());
}

QString HomeScreenTest::topClass() const {
    return top() ? QString::fromLatin1(top()->metaObject()->className()) : QString();
}

void HomeScreenTest::tap(const QString& name) {
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), name, &error))
        << name.toStdString() << ": " << error.toStdString();
    processEvents();
}

bool HomeScreenTest::showing(const QString& text) const {
    return WidgetTree::findByText(window.get(), text) != nullptr;
}
