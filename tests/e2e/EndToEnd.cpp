/*
 * Brings up the test's own broker, then a local service bound to it, and points the app's settings
 * at that service before any launch. launch makes the application delegate and starts it.
 * launchOnDuty first stores a saved phone and session, so the app starts signed in, then waits for
 * it to listen and register its push id. TearDown clears the delegate, deletes its window and the
 * delegate, and drops the service last.
 */
#include "EndToEnd.h"

#include "core/LocationHelper.h"
#include "dispatch/HomePageViewController.h"
#include "platform/app/Application.h"
#include "platform/push/PushClient.h"
#include "platform/settings/Settings.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/PhoneWindow.h"

void EndToEnd::SetUp() {
    AppTestEnv::SetUp();
    std::string error;
    // The service is made with the broker's address, so the broker must be running first; a failed
    // start ends SetUp here.
    ASSERT_TRUE(broker.start(&error)) << error;
    service = std::make_unique<LocalServiceFixture>(broker.url());
    auto& settings = platform::Settings::shared();
    // These four bases all point at the one loopback service; tiles are served under its /tiles
    // path.
    for (const char* key : {"apiBase", "webBase", "geocoderBase", "routeBase"})
        settings.set(key, base());
    settings.set("tileBase", base() + "/tiles");
    settings.set("pushBroker", QString::fromStdString(broker.url()));
    settings.set("position", "34.7466,113.6253");
    settings.set("bundleVersion", "1");
    platform::installPushClient(nullptr);  // the real MQTT client, made on first use
    platform::SpeechSynthesizer::shared().resetForTests();
    platform::SpeechSynthesizer::shared().setBackend(
        std::make_unique<platform::FakeSpeechBackend>());
    platform::Application::shared().resetForTests();
    LocationHelper::resetForTests();
    // What an earlier test's home screens left for the process (the order list opened at
    // sign-in, ...) must not decide this test's screens.
    HomePageViewController::resetProcessStateForTests();
}

void EndToEnd::TearDown() {
    if (delegate) {
        platform::Application::shared().setDelegate(nullptr);
        delete delegate->window();
        delete delegate;
    }
    platform::installPushClient(nullptr);
    platform::SpeechSynthesizer::shared().resetForTests();
    platform::Application::shared().resetForTests();
    LocationHelper::resetForTests();
    // Pending events run while the service still exists, before it is reset.
    processEvents();
    service.reset();
    AppTestEnv::TearDown();
}

void EndToEnd::launch() {
    delegate = new AppDelegate();
    platform::Application::shared().setDelegate(delegate);
    delegate->didFinishLaunchingWithOptions({});
}

std::string EndToEnd::launchOnDuty(const std::string& phone) {
    const std::string id = service->addAdmittedCourier(phone, 3);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject("CFBundleVersion", "1");
    defaults.setObject("phone", QString::fromStdString(phone));
    defaults.setObject("cookie", QString::fromStdString(service->signIn(id)));
    launch();
    // Returns an empty id when the home screen, the on-duty text or the push connection does not
    // appear within the script's waits.
    if (!drive("wait-name HomePageViewController 20\nwait-text 听单中 20\nwait-push 20\n").ok)
        return {};
    const bool registered = waitFor([&] { return !service->courier(id).pushId.empty(); });
    EXPECT_TRUE(registered) << "the service never heard the push id";
    return registered ? id : std::string();
}

DriveScript::Result EndToEnd::drive(const QString& script) {
    DriveScript runner(clock, out.path());
    const DriveScript::Result result = runner.run(script);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return result;
}
