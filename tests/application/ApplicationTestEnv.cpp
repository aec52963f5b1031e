/*
 * Builds a fresh screen-test world before each test and takes it down afterwards, with helpers for
 * driving it. SetUp starts the scripted service and points the apiBase setting at it. It installs
 * a courier in the shared singleton, resets shared statics and routes the photo source to the
 * photos_ queue. Only then does it build the window, the navigation stack and the home screen.
 * TearDown unhooks the photo source before deleting the window. The alert helpers all read the
 * alerts presented on the window and sort them by style, by buttons or by the promptSheet
 * property.
 */
#include "ApplicationTestEnv.h"

#include "application/UploadPhotoTableViewController.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "platform/settings/Settings.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/PhotoSource.h"
#include "platform/ui/ViewController.h"

using namespace platform::ui;

void ApplicationTestEnv::SetUp() {
    AppTestEnv::SetUp();
    // ASSERT_TRUE returns from SetUp on failure, so a service that did not start never gets its
    // URL written into the settings.
    ASSERT_TRUE(service.start());
    platform::Settings::shared().set("apiBase", service.baseUrl());
    auto postman = std::make_shared<returnPostman>();
    postman->ID = QStringLiteral("77");
    postman->zone = QStringLiteral("410100");
    Singletonbrko::shareSingletonbrko().postman = postman;
    // The static flag outlives a test, so it is reset here to keep one test's value from reaching
    // the next.
    UploadPhotoTableViewController::returnFlag = false;
    ImageCache::shared().resetForTests();
    PhotoSource::setCameraAvailable(false);
    // The lambda captures this, so TearDown must clear it before the fixture dies; each call takes
    // the next queued photo or answers with a null image.
    PhotoSource::setTestSource([this](PhotoSource::SourceType) {
        return photos_.isEmpty() ? QImage() : photos_.takeFirst();
    });

    window = new PhoneWindow;
    home = new ViewController;
    home->setTitle(QStringLiteral("首页"));
    nav = new NavigationController(home);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // Lets 10 ms of test time pass so work queued by showing the window runs before the test body
    // starts.
    advance(10);
}

void ApplicationTestEnv::TearDown() {
    // Cleared first, while the fixture the lambda points at still exists.
    PhotoSource::setTestSource({});
    delete window;
    // Runs events queued by the deletion before the base environment tears down.
    processEvents();
    AppTestEnv::TearDown();
}

void ApplicationTestEnv::push(ViewController* screen) {
    nav->pushViewController(screen, true);
    // The 50 ms beyond the transition length is a margin, so top() and depth() already see the
    // pushed screen when push returns.
    advance(NavigationController::kTransitionMs + 50);
}

ViewController* ApplicationTestEnv::top() const { return nav->topViewController(); }
int ApplicationTestEnv::depth() const { return int(nav->viewControllers().size()); }

QList<AlertController*> ApplicationTestEnv::alerts() const {
    return AlertController::presentedAlerts(window);
}

QStringList ApplicationTestEnv::toasts() const {
    QStringList out;
    for (AlertController* a : alerts())
        if (a->style() == AlertController::Style::Alert && a->actionTitles().isEmpty())
            out << a->title();
    return out;
}

QStringList ApplicationTestEnv::prompts() const {
    QStringList out;
    for (AlertController* a : alerts())
        if (a->property("promptSheet").toBool()) out << a->title();
    return out;
}

void ApplicationTestEnv::closeAlerts() {
    for (AlertController* a : alerts()) a->dismiss(false);
    // Dismissals may leave queued events, so they are run before the caller looks at alerts()
    // again.
    processEvents();
}

QImage ApplicationTestEnv::photo(const QColor& color, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

bool ApplicationTestEnv::waitForRequests(const QString& route, int count, int realMs) {
    // The condition reads the service's count each time it is polled; the result is true once at
    // least count requests reached route within realMs of real time, and false otherwise.
    return waitFor([&] { return service.count(route) >= count; }, realMs);
}
