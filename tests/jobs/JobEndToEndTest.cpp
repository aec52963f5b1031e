// The real parts together: the local service offers a job through a mosquitto broker of
// the test's own, the MQTT push client hands it to the home screen, the provider grabs it
// and the job detail follows the customer's confirm, finish (a remote notification) and
// evaluation; then jobs changed and cancelled by their customers, the job lists and the
// evaluation. Driven by tour/jobs.drive; screenshots go to COURIER_SHOTS_DIR when set.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "JobsTestEnv.h"
#include "app/DriveScript.h"
#include "core/BusinessOrderDetailHelper.h"
#include "core/LocationHelper.h"
#include "core/SessionCookie.h"
#include "dispatch/HomePageViewController.h"
#include "platform/dial/Dialler.h"
#include "platform/location/ScriptedLocationSource.h"
#include "platform/push/MqttPushClient.h"
#include "platform/settings/AppInfo.h"
#include "platform/settings/Settings.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/WidgetTree.h"
#include "support/BrokerFixture.h"
#include "support/LocalServiceFixture.h"
#include "tasks/jobs/EvaluateListCell.h"
#include "tasks/jobs/EvaluateListTableViewController.h"

namespace {

// Runs the app against a mosquitto broker started by the test and a local service that is given
// the broker's URL, with the real MQTT push client installed.
class JobEndToEnd : public AppTestEnv {
  protected:
    // Any ASSERT failing here ends SetUp with a fatal failure, and gtest then skips the test body.
    // The broker starts first because the service fixture is built with its URL. The settings then
    // point the API and the geocoder at the service and push at the broker.
    void SetUp() override {
        AppTestEnv::SetUp();
        std::string error;
        // start() writes the reason for a failure into error, and the assertion prints it.
        ASSERT_TRUE(broker.start(&error)) << error;
        svc = std::make_unique<LocalServiceFixture>(broker.url());
        ASSERT_TRUE(svc->started());
        auto& settings = platform::Settings::shared();
        settings.set("apiBase", QString::fromStdString(svc->baseUrl()));
        settings.set("geocoderBase", QString::fromStdString(svc->baseUrl()));
        settings.set("pushBroker", QString::fromStdString(broker.url()));
        HomePageViewController::resetProcessStateForTests();
        LocationHelper::resetForTests();
        platform::setLocationSourceFactoryForTests(
            [] { return std::make_unique<platform::ScriptedLocationSource>(); });
        platform::SpeechSynthesizer::shared().resetForTests();
        platform::installFakeSpeechBackend();
        platform::Dialler::resetForTests();

        // The client must be installed before setupWithOption, because both that call and the wait
        // below reach it through platform::pushClient().
        platform::installPushClient(std::make_unique<platform::MqttPushClient>());
        platform::pushClient().setupWithOption("0123456789abcdef01234567", "Publish channel", true);
        // Polls for up to 60000 ms until the MQTT client reports that it is registered and has a
        // non-empty registration ID.
        ASSERT_TRUE(waitFor(
            [] {
                // If a different client is installed, the cast yields null and the wait keeps
                // polling until it times out.
                auto* mqtt = dynamic_cast<platform::MqttPushClient*>(&platform::pushClient());
                return mqtt && mqtt->isRegistered() &&
                       !platform::pushClient().registrationID().isEmpty();
            },
            60000));

        // A provider on duty who signed in before.
        providerId = svc->addAdmittedCourier("13812345678", 3, 1);
        // Reproduces an earlier sign-in. The bundle version matches the running app, the phone
        // matches the courier just added, and the cookie comes from the service's own signIn for
        // that courier.
        auto& defaults = platform::UserDefaults::standard();
        defaults.setObject("CFBundleVersion", platform::AppInfo::bundleVersion());
        defaults.setObject("phone", "13812345678");
        defaults.setObject("cookie", QString::fromStdString(svc->signIn(providerId)));
    }
    // The notification handler captures the home screen's raw pointer, so it is cleared before the
    // window showing that screen is destroyed. processEvents then lets queued events run before
    // the push client is uninstalled and the service is reset.
    void TearDown() override {
        platform::pushClient().setRemoteNotificationHandler(nullptr);
        window.reset();
        processEvents();
        platform::installPushClient(nullptr);
        platform::setLocationSourceFactoryForTests({});
        LocationHelper::resetForTests();
        platform::SpeechSynthesizer::shared().resetForTests();
        svc.reset();
        AppTestEnv::TearDown();
    }

    // Builds the window with a navigation stack rooted at a new home screen. From then on, every
    // remote notification payload is forwarded to that screen's addNSNotification.
    void openHome() {
        window = std::make_unique<platform::ui::PhoneWindow>();
        auto* home = new HomePageViewController();
        window->setRootViewController(new platform::ui::NavigationController(home));
        window->makeKeyAndVisible();
        // As the application delegate does for the home screen it keeps.
        platform::pushClient().setRemoteNotificationHandler(
            [home](const QVariantMap& payload) { home->addNSNotification(payload); });
    }
    // Reads the job's state from the service's own record, not from what the app shows.
    int jobState(const char* id) const { return svc->service().job(id)->value("state").toInt(); }

    // The broker is declared before svc, so it is destroyed after the service that was given its
    // URL.
    BrokerFixture broker;
    std::unique_ptr<LocalServiceFixture> svc;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    std::string providerId;
};

}  // namespace

// The drive script starts only after the service's record of the courier carries the client's
// current registration ID, which means offers pushed through the broker can reach this client.
TEST_F(JobEndToEnd, JobsFromTheOfferToTheEvaluation) {
    openHome();
    ASSERT_TRUE(waitFor(
        [&] {
            return svc->courier(providerId).pushId ==
                   platform::pushClient().registrationID().toStdString();
        },
        60000));
    // The temporary directory is deleted when the test ends, so screenshots are kept only when
    // COURIER_SHOTS_DIR is set.
    QTemporaryDir scratch;
    QString out = qEnvironmentVariable("COURIER_SHOTS_DIR");
    if (out.isEmpty()) out = scratch.path();
    QDir().mkpath(out);
    DriveScript drive(clock, out);
    drive.setVariable("courierId", QString::fromStdString(providerId));
    drive.setVariable("apiBase", QString::fromStdString(svc->baseUrl()));
    const DriveScript::Result result =
        drive.runFile(QStringLiteral(COURIER_SOURCE_DIR "/tour/jobs.drive"));
    // On failure, the script's error and its whole log are printed to show the step where it
    // stopped.
    ASSERT_TRUE(result.ok) << result.error.toStdString() << "\n"
                           << result.log.join('\n').toStdString();
    // The count must match exactly, so a step added to or removed from the script that takes a
    // screenshot changes this expectation.
    EXPECT_EQ(result.screenshots.size(), 9);

    // The service holds what the customer and the provider did.
    EXPECT_EQ(jobState("9101"), 5);
    EXPECT_EQ(jobState("9102"), 2);
    EXPECT_EQ(jobState("9103"), -1);
    EXPECT_EQ(jobState("9104"), 4);
    EXPECT_EQ(jobState("9105"), 3);
    EXPECT_EQ(svc->courier(providerId).currentOrders, 2);

    // The evaluation on screen is job 9101's.
    auto* evaluation =
        qobject_cast<EvaluateListTableViewController*>(platform::ui::ViewController::fromView(
            platform::ui::WidgetTree::find(window.get(), "EvaluateListCell")
                ->parentWidget()
                ->parentWidget()));
    ASSERT_NE(evaluation, nullptr);
    // The shared helper's businessTwoId names the job whose evaluation is shown.
    EXPECT_EQ(BusinessOrderDetailHelper::manager().businessTwoId, "9101");
    EvaluateListCell* cell = evaluation->cell();
    EXPECT_EQ(cell->evaluateThirdImageView->imageName(), "pingjia_xing_xuanzhong@3x");
    EXPECT_EQ(cell->evaluateForthImageView->imageName(), "pingjia_xing_moren@3x");
    EXPECT_EQ(cell->attitudeFifthImageView->imageName(), "biaoqing_kaixin@3x");
    EXPECT_EQ(cell->speedSecond->imageName(), "biaoqing_weixiao@3x");
    EXPECT_EQ(cell->speedThird->imageName(), "biaoqing_moren@3x");
    EXPECT_EQ(cell->feeForth->imageName(), "biaoqing_kaixin@3x");
    EXPECT_EQ(cell->evaluationContentLabel->text(), "师傅很专业，准时上门，打扫得很干净");
}
