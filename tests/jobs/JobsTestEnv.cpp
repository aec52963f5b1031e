/*
 * Prepares each jobs test with a local service on its own (no broker), a fake push client, fake
 * speech, a scripted location source, and a provider signed in with a saved session. It also
 * builds a phone window whose navigation stack is rooted at a plain "home" screen. Screens are
 * pushed and popped without animation. settle waits until no RequestManager under the window or
 * the stack has a request in flight. The tap helpers record a non-fatal failure and carry on, and
 * listTypesAsked and lastBody read back what the service recorded.
 */
#include "JobsTestEnv.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

#include "core/BusinessOrderDetailHelper.h"
#include "core/LocationHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "dispatch/HomePageViewController.h"
#include "platform/dial/Dialler.h"
#include "platform/location/ScriptedLocationSource.h"
#include "platform/net/RequestManager.h"
#include "platform/push/FakePushClient.h"
#include "platform/settings/AppInfo.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareSheet.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BusinessDetailViewController.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"

using platform::ui::WidgetTree;

void JobsTestEnv::SetUp() {
    AppTestEnv::SetUp();
    HomePageViewController::resetProcessStateForTests();
    LocationHelper::resetForTests();
    platform::setLocationSourceFactoryForTests(
        [] { return std::make_unique<platform::ScriptedLocationSource>(); });
    // The service is created before the settings are written, because its base URL goes into them.
    service = std::make_unique<LocalServiceFixture>();
    const QString base = QString::fromStdString(service->baseUrl());
    platform::Settings::shared().set("apiBase", base);
    platform::Settings::shared().set("geocoderBase", base);
    platform::installFakePushClient();
    platform::SpeechSynthesizer::shared().resetForTests();
    platform::installFakeSpeechBackend();
    platform::Dialler::resetForTests();
    platform::ShareSheet::resetForTests();
    platform::ShareKit::shared().resetForTests();

    // An admitted provider signed in with a saved session (a pushed home screen signs in
    // with it too).
    service::Courier provider;
    provider.phone = "13912345678";
    provider.name = "李师傅";
    provider.state = 2;
    provider.type = 1;
    providerId = service->addCourier(provider);
    // The same session is used twice: rebuilt into the process-wide cookie, and saved in the
    // defaults under SessionCookie's key.
    const QString session = QString::fromStdString(service->signIn(providerId));
    SessionCookie::rebuild(session);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject("CFBundleVersion", platform::AppInfo::bundleVersion());
    defaults.setObject("phone", QString::fromStdString(provider.phone));
    defaults.setObject(SessionCookie::kDefaultsKey, session);
    PostmanImformationHelper::manager().typeId = 1;

    // The window comes last, so the screens tests push find the service, the fakes and the sign-in
    // already in place.
    window = std::make_unique<platform::ui::PhoneWindow>();
    root = new platform::ui::ViewController;
    root->setTitle(QStringLiteral("home"));
    nav = new platform::ui::NavigationController(root);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    processEvents();
}

// The window goes first, with its screens and their request managers, before the service they talk
// to. processEvents lets queued events run in between.
void JobsTestEnv::TearDown() {
    window.reset();
    processEvents();
    service.reset();
    platform::installPushClient(nullptr);
    platform::setLocationSourceFactoryForTests({});
    LocationHelper::resetForTests();
    platform::SpeechSynthesizer::shared().resetForTests();
    AppTestEnv::TearDown();
}

// state defaults to 3 only when the caller gives none, so addJob({{"state", 5}}) keeps 5.
// postmanId is always overwritten with this provider. The returned ID is read from the record the
// service stored.
QString JobsTestEnv::addJob(QJsonObject fields) {
    if (!fields.contains("state")) fields.insert("state", 3);
    fields.insert("postmanId", QString::fromStdString(providerId));
    return service->service().addJob(fields).value("id").toString();
}

// The job ID is handed over through the shared helper, set before the detail is created. With
// settleFirst false, the caller can look at the detail while its first requests are still out.
BusinessOrderDetailsTableViewController* JobsTestEnv::openDetail(const QString& jobId,
                                                                 bool settleFirst) {
    BusinessOrderDetailHelper::manager().businessId = jobId;
    auto* detail = new BusinessOrderDetailsTableViewController;
    nav->pushViewController(detail, false);
    if (settleFirst) settle();
    return detail;
}

BusinessDetailViewController* JobsTestEnv::openLists() {
    auto* lists = new BusinessDetailViewController;
    nav->pushViewController(lists, false);
    settle();
    return lists;
}

// Pushing a plain screen and popping it makes the container underneath appear again. settle then
// waits for whatever reloads that triggers.
void JobsTestEnv::coverAndUncover() {
    nav->pushViewController(new platform::ui::ViewController, false);
    processEvents();
    popTop();
    settle();
}

void JobsTestEnv::popTop() {
    nav->popViewControllerAnimated(false);
    processEvents();
}

// Only request managers that are QObject descendants of the window or of the navigation stack are
// counted. A manager parented elsewhere is never waited for.
bool JobsTestEnv::idle() const {
    for (auto* manager : window->findChildren<platform::RequestManager*>())
        if (manager->inFlight() > 0) return false;
    for (auto* manager : nav->findChildren<platform::RequestManager*>())
        if (manager->inFlight() > 0) return false;
    return true;
}

// The first processEvents starts requests queued by the last action before idleness is checked.
// The second delivers what their completion handlers queued. A failed wait is fatal, but it
// returns only from settle, not from the calling test.
void JobsTestEnv::settle() {
    processEvents();
    ASSERT_TRUE(waitFor([this] { return idle(); }));
    processEvents();
}

QString JobsTestEnv::topClass() const {
    auto* top = nav->topViewController();
    return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
}

// A tap that finds nothing adds a non-fatal failure, and events are processed either way.
bool JobsTestEnv::tap(const QString& name) {
    QString error;
    const bool ok = WidgetTree::tap(window.get(), name, &error);
    if (!ok) ADD_FAILURE() << "tap " << name.toStdString() << ": " << error.toStdString();
    processEvents();
    return ok;
}

bool JobsTestEnv::tap(QWidget* widget) {
    QString error;
    const bool ok = WidgetTree::tap(widget, &error);
    if (!ok) ADD_FAILURE() << "tap: " << error.toStdString();
    processEvents();
    return ok;
}

bool JobsTestEnv::showing(const QString& text) const {
    return WidgetTree::findByText(window.get(), text) != nullptr;
}

// Returns the type query value of each list request in the order the service received them. A
// request without a type gives an empty string.
QStringList JobsTestEnv::listTypesAsked() const {
    QStringList out;
    for (const auto& r : service->requestsTo(kList))
        out << QUrlQuery(QUrl(QString::fromStdString(r.target)).query()).queryItemValue("type");
    return out;
}

// Returns an empty object when nothing was sent to the path or when the last body does not parse
// as a JSON object.
QJsonObject JobsTestEnv::lastBody(const char* path) const {
    const auto all = service->requestsTo(path);
    if (all.empty()) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(all.back().body)).object();
}
