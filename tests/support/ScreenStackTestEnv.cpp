/*
 * Sets up a screen test: a local service that the app's settings point at, and a phone window with
 * a navigation controller over a plain home screen. It also offers helpers that drive widgets by
 * name and wait for the app's requests. SetUp stores apiBase before any screen exists, so the
 * first request already goes to the service. Action helpers process events afterwards, and settle
 * waits until no RequestManager under the window or the navigation controller has a request in
 * flight.
 */
#include "support/ScreenStackTestEnv.h"

#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/ui/WidgetTree.h"

using platform::ui::WidgetTree;

void ScreenStackTestEnv::SetUp() {
    AppTestEnv::SetUp();
    service = std::make_unique<LocalServiceFixture>();
    platform::Settings::shared().set("apiBase", QString::fromStdString(service->baseUrl()));
    window = std::make_unique<platform::ui::PhoneWindow>();
    home = new platform::ui::ViewController;
    home->setTitle(QStringLiteral("home"));
    nav = new platform::ui::NavigationController(home);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // Lets the window show and the home screen appear before the test begins.
    processEvents();
}

void ScreenStackTestEnv::TearDown() {
    // Window first: its screens and their request managers go while the service still exists.
    window.reset();
    service.reset();
    AppTestEnv::TearDown();
}

void ScreenStackTestEnv::settle() {
    // Searches under both the window and the navigation controller, since a manager may sit under
    // either.
    auto idle = [&] {
        for (auto* manager : window->findChildren<platform::RequestManager*>())
            if (manager->inFlight() > 0) return false;
        for (auto* manager : nav->findChildren<platform::RequestManager*>())
            if (manager->inFlight() > 0) return false;
        return true;
    };
    // Runs pending events first so requests queued by the last action have started before idle is
    // checked.
    processEvents();
    // Long replies (thousands of rows) take a while on a loaded machine: wait on the
    // condition, within ctest's own time-out rather than a short budget.
    ASSERT_TRUE(waitFor(idle, kPatienceMs));
    // Once more after idle, so whatever the last reply set off, such as a redraw or a pushed
    // screen, has happened.
    processEvents();
}

void ScreenStackTestEnv::waitForRequests(const std::string& path, std::size_t count) {
    // At least `count`, so extra requests also pass; on time-out the message gives how many came.
    ASSERT_TRUE(waitFor([&] { return service->requestsTo(path).size() >= count; }, kPatienceMs))
        << path << " asked " << service->requestsTo(path).size() << " times";
}

void ScreenStackTestEnv::popTop() {
    nav->popViewControllerAnimated(false);
    settle();
}

QString ScreenStackTestEnv::topClass() const {
    // An empty string when nothing is on top.
    return top() ? QString::fromLatin1(top()->metaObject()->className()) : QString();
}

void ScreenStackTestEnv::tap(const QString& name) {
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), name, &error)) << error.toStdString();
    processEvents();
}

void ScreenStackTestEnv::tap(QWidget* widget) {
    QString error;
    ASSERT_TRUE(WidgetTree::tap(widget, &error)) << error.toStdString();
    processEvents();
}

void ScreenStackTestEnv::type(const QString& name, const QString& text) {
    QString error;
    // Unlike tap, typing processes no events afterwards.
    ASSERT_TRUE(WidgetTree::typeText(WidgetTree::find(window.get(), name), text, true, &error))
        << name.toStdString() << ": " << error.toStdString();
}

QWidget* ScreenStackTestEnv::find(const QString& name) const {
    return WidgetTree::find(window.get(), name);
}

QString ScreenStackTestEnv::textOf(const QString& name) const {
    QWidget* widget = find(name);
    // A missing widget gives "<no name>", so a comparison fails with the name in the message
    // instead of crashing.
    return widget ? WidgetTree::text(widget) : QStringLiteral("<no %1>").arg(name);
}

bool ScreenStackTestEnv::showing(const QString& text) const {
    return WidgetTree::findByText(window.get(), text) != nullptr;
}

std::string ScreenStackTestEnv::lastTarget(const std::string& path) const {
    const auto requests = service->requestsTo(path);
    // An empty string when the path was never asked; otherwise the target of the latest request to
    // it.
    return requests.empty() ? std::string() : requests.back().target;
}
