/*
 * Builds the world each profile test runs in and gives tests helpers to drive it. SetUp starts the
 * local service and points the API and web bases at it. It sets the hotline, makes the dialler
 * record only, and shows a phone window whose stack holds one plain screen. Tests call addCourier
 * to sign in before pushing screens. Pushes, taps and alert answers each process events
 * afterwards, so their effects can be checked at once. TearDown stops the service first, then
 * waits for the window's requests to settle.
 */
#include "ProfileTestEnv.h"

#include <QAbstractButton>
#include <QJsonDocument>

#include "core/Singletonbrko.h"
#include "core/SessionCookie.h"
#include "platform/dial/Dialler.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/store/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"
#include "core/RequestScreen.h"

using platform::ui::WidgetTree;

void ProfileTestEnv::SetUp() {
    AppTestEnv::SetUp();
    // The dialler is reset before it is set to record only, so each test's dialled() list starts
    // empty.
    platform::Dialler::resetForTests();
    platform::Dialler::setRecordOnly(true);
    platform::ui::ImageCache::shared().resetForTests();
    service = std::make_unique<LocalServiceFixture>();
    // ASSERT_TRUE returns from SetUp on failure, so the settings and the window are left unset.
    ASSERT_TRUE(service->started());
    auto& settings = platform::Settings::shared();
    settings.set("apiBase", QString::fromStdString(service->baseUrl()));
    settings.set("webBase", QString::fromStdString(service->baseUrl()));
    settings.set("hotline", kHotline);
    window = std::make_unique<platform::ui::PhoneWindow>();
    window->makeKeyAndVisible();
    // The plain root screen lies under every pushed screen, so popToRoot returns here.
    nav = new platform::ui::NavigationController(new platform::ui::ViewController);
    window->setRootViewController(nav);
    processEvents();
}

void ProfileTestEnv::TearDown() {
    // Stopping the service answers what it held; then nothing is left in flight.
    service.reset();
    // settled() reads the window's request managers, so the window must outlive this wait.
    waitFor([this] { return settled(); }, kRealMs);
    window.reset();
    processEvents();
    // Clears what this test dialled so it cannot show up in the next one.
    platform::Dialler::resetForTests();
    AppTestEnv::TearDown();
}

// Builds a courier with phone "13800001234" and state 2, and lets `change` override any field
// before the service stores it. For example, change setting state to 1 adds a state 1 courier with
// the same phone. Then it signs in and copies the id, phone and session into the singleton, the
// cookie and the defaults.
std::string ProfileTestEnv::addCourier(const std::function<void(service::Courier&)>& change) {
    service::Courier courier;
    courier.phone = "13800001234";
    courier.name = "张三";
    courier.state = 2;
    if (change) change(courier);
    courierId = service->addCourier(courier);
    session = service->signIn(courierId);
    auto& me = Singletonbrko::shareSingletonbrko();
    me.Id = QString::fromStdString(courierId);
    me.phone = QString::fromStdString(courier.phone);
    SessionCookie::rebuild(QString::fromStdString(session));
    platform::UserDefaults::standard().setObject(SessionCookie::kDefaultsKey,
                                                 QString::fromStdString(session));
    platform::UserDefaults::standard().setObject("phone", QString::fromStdString(courier.phone));
    return courierId;
}

void ProfileTestEnv::push(platform::ui::ViewController* screen) {
    nav->pushViewController(screen, false);
    processEvents();
}

QString ProfileTestEnv::topClass() const {
    return top() ? QString::fromLatin1(top()->metaObject()->className()) : QString();
}

QWidget* ProfileTestEnv::find(const QString& name) const {
    return WidgetTree::find(window.get(), name);
}

void ProfileTestEnv::tap(const QString& name) {
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), name, &error))
        << name.toStdString() << ": " << error.toStdString();
    processEvents();
}

void ProfileTestEnv::tapWidget(QWidget* widget) {
    QString error;
    ASSERT_TRUE(WidgetTree::tap(widget, &error)) << error.toStdString();
    processEvents();
}

platform::ui::AlertController* ProfileTestEnv::alert() const {
    const auto alerts = platform::ui::AlertController::presentedAlerts(window.get());
    // The last presented alert is the topmost.
    return alerts.isEmpty() ? nullptr : alerts.last();
}

void ProfileTestEnv::tapAlert(const QString& title) {
    platform::ui::AlertController* shown = alert();
    ASSERT_NE(shown, nullptr) << "no alert to tap " << title.toStdString();
    QAbstractButton* button = shown->button(title);
    ASSERT_NE(button, nullptr) << title.toStdString();
    tapWidget(button);
    // Moves time on 400 ms so what the answer starts can play out before the test looks.
    advance(400);
}

QString ProfileTestEnv::warning() const {
    auto* screen = qobject_cast<RequestScreen*>(top());
    // Returns "" when the top screen is not a RequestScreen, has no warning view, or the view is
    // not animating.
    if (!screen || !screen->warningView() || !screen->warningView()->isAnimating())
        return QString();
    return screen->warningView()->label()->text();
}

bool ProfileTestEnv::settled() const {
    // Only request managers that are children of the window are counted.
    for (auto* manager : window->findChildren<platform::RequestManager*>())
        if (manager->inFlight() > 0) return false;
    return true;
}

bool ProfileTestEnv::waitForRequests(const std::string& path, size_t n) {
    // Each wait has its own kRealMs ceiling, and this returns false if either times out. Settling
    // after the count lets the matching responses be handled.
    return waitFor([&] { return count(path) >= n; }, kRealMs) &&
           waitFor([&] { return settled(); }, kRealMs);
}

QJsonObject ProfileTestEnv::lastBody(const std::string& path) const {
    const auto requests = service->requestsTo(path);
    if (requests.empty()) return QJsonObject();
    // An empty object comes back both with no request and with a body that is not a JSON object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(requests.back().body)).object();
}

bool ProfileTestEnv::sessionCookieInStore() const {
    // Matches by name alone, whatever the value or domain.
    for (const auto& cookie : platform::CookieStore::shared().cookies())
        if (cookie.name() == SessionCookie::kName) return true;
    return false;
}
