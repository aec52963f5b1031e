// The real parts together: the local service dispatches an offer through a mosquitto
// broker of the test's own, the MQTT push client hands it to the home screen, the card
// shows, espeak-ng writes the announcement to "tts.pcm" at 8000 Hz, a drive step grabs
// and the task screen opens.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "OffersTestEnv.h"
#include "app/DriveScript.h"
#include "core/OrderDetailHelper.h"
#include "dispatch/HomePageViewController.h"
#include "platform/push/MqttPushClient.h"
#include "platform/settings/AppInfo.h"
#include "platform/settings/Settings.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/WidgetTree.h"
#include "support/BrokerFixture.h"
#include "support/LocalServiceFixture.h"
#include "support/Screenshots.h"

using platform::ui::WidgetTree;

namespace {

class EndToEnd : public OffersTestEnv {
  protected:
    void SetUp() override {
        OffersTestEnv::SetUp();
        std::string error;
        ASSERT_TRUE(broker.start(&error)) << error;
        svc = std::make_unique<LocalServiceFixture>(broker.url());
        ASSERT_TRUE(svc->started());
        auto& settings = platform::Settings::shared();
        settings.set("apiBase", QString::fromStdString(svc->baseUrl()));
        settings.set("geocoderBase", QString::fromStdString(svc->baseUrl()));
        settings.set("pushBroker", QString::fromStdString(broker.url()));
        settings.set("position", "34.7466,113.6253");
        HomePageViewController::resetProcessStateForTests();

        // The device: a real MQTT client, registered with the broker.
        platform::installPushClient(std::make_unique<platform::MqttPushClient>());
        platform::pushClient().setupWithOption("0123456789abcdef01234567", "Publish channel", true);
        ASSERT_TRUE(waitFor([] { return !platform::pushClient().registrationID().isEmpty(); }));
        ASSERT_TRUE(waitFor([] {
            auto* mqtt = dynamic_cast<platform::MqttPushClient*>(&platform::pushClient());
            return mqtt && mqtt->isRegistered();
        }));

        // A courier on duty who signed in before: the home screen signs in again with the
        // saved session when it comes into view.
        courierId = svc->addAdmittedCourier("13812345678", 3, 0);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setObject("CFBundleVersion", platform::AppInfo::bundleVersion());
        defaults.setObject("phone", "13812345678");
        defaults.setObject("cookie", QString::fromStdString(svc->signIn(courierId)));

        platform::SpeechSynthesizer::shared().setBackend(nullptr);  // espeak-ng
    }
    void TearDown() override {
        platform::pushClient().setRemoteNotificationHandler(nullptr);
        window.reset();
        platform::SpeechSynthesizer::shared().resetForTests();
        platform::installPushClient(nullptr);
        svc.reset();
        OffersTestEnv::TearDown();
    }

    HomePageViewController* openHome() {
        window = std::make_unique<platform::ui::PhoneWindow>();
        auto* home = new HomePageViewController();
        window->setRootViewController(new platform::ui::NavigationController(home));
        window->makeKeyAndVisible();
        // As the application delegate does for the home screen it keeps.
        platform::pushClient().setRemoteNotificationHandler(
            [home](const QVariantMap& payload) { home->addNSNotification(payload); });
        return home;
    }
    QString shown(const char* name) const {
        return WidgetTree::text(WidgetTree::find(window.get(), name));
    }
    bool pushIdKnown() const {
        return svc->courier(courierId).pushId ==
               platform::pushClient().registrationID().toStdString();
    }

    BrokerFixture broker;
    std::unique_ptr<LocalServiceFixture> svc;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    std::string courierId;
};

}  // namespace

TEST_F(EndToEnd, DispatchedOrderIsAnnouncedGrabbedAndOpensTheTask) {
    HomePageViewController* home = openHome();
    ASSERT_TRUE(waitFor([&] {
        return shown("circleButton") == QStringLiteral("听单中") && pushIdKnown();
    })) << shown("circleButton").toStdString();

    const QJsonObject order = svc->service().addOrder({{"type", 1},
                                                       {"start", "金水区"},
                                                       {"startAddr2", "花园路1号"},
                                                       {"end", "二七区"},
                                                       {"endAddr2", "大学路2号"},
                                                       {"shipping", 12.5},
                                                       {"mileage", 3.2},
                                                       {"remark", "轻放"}});
    std::string error;
    ASSERT_EQ(svc->service().offer("ordernew", order, courierId, false, &error), 1) << error;

    auto* card =
        qobject_cast<offers::OfferCard*>(WidgetTree::find(window.get(), "listSuceessView"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitFor([&] { return card->isCardShown(); }));
    EXPECT_EQ(shown("circleButton"), QStringLiteral("抢单"));
    EXPECT_EQ(shown("stopWorkButton"), QStringLiteral("拒绝"));
    EXPECT_EQ(WidgetTree::text(card->startPlaceLabel), QStringLiteral("金水区花园路1号"));
    const QString announcement = offers::OfferPresenter::lastOfferAnnouncement();
    EXPECT_EQ(announcement, QStringLiteral("请注意,有新的订单,帮我送,跑腿费用为12.50元,"
                                           "从金水区花园路1号到二七区大学路2号大约3.2公里"));

    // espeak-ng writes the announcement, 8 kHz 16-bit mono, to "tts.pcm" in the data folder.
    auto* espeak =
        dynamic_cast<platform::EspeakBackend*>(&platform::SpeechSynthesizer::shared().backend());
    ASSERT_NE(espeak, nullptr);
    const QString pcmPath = QDir(dataDir()).filePath("tts.pcm");
    ASSERT_TRUE(waitFor([&] { return !espeak->isSynthesizing() && QFile::exists(pcmPath); }));
    EXPECT_EQ(espeak->lastAudioPath(), pcmPath);
    QFile pcm(pcmPath);
    ASSERT_TRUE(pcm.open(QIODevice::ReadOnly));
    const QByteArray written = pcm.readAll();
    platform::EspeakBackend::Audio expected;
    QString problem;
    ASSERT_TRUE(platform::EspeakBackend::synthesize(
        announcement, platform::SpeechSynthesizer::shared().parameters(), &expected, &problem))
        << problem.toStdString();
    EXPECT_EQ(expected.sampleRate, 8000);
    // The same text at 8 kHz: the same length, give or take espeak-ng's run-to-run jitter
    // (a few milliseconds in a dozen seconds).
    EXPECT_NEAR(double(written.size()), double(expected.pcm.size()), expected.pcm.size() * 0.01);
    const double seconds = written.size() / 2.0 / 8000.0;
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 30.0);

    // The speech ends after the audio's length on the app's clock; the countdown starts.
    const qint64 audioMs = written.size() / 2 * 1000 / 8000;
    advance(audioMs - 50);
    EXPECT_EQ(shown("circleButton"), QStringLiteral("抢单"));
    advance(50 + 1);
    EXPECT_FALSE(platform::SpeechSynthesizer::shared().isSpeaking());
    advance(1000);
    EXPECT_EQ(shown("circleButton"), QStringLiteral("5"));

    // A drive step grabs.
    DriveScript drive(clock, dataDir());
    const DriveScript::Result result = drive.run(QStringLiteral("tap circleButton\n"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return !svc->requestsTo("/postman/order/catch").empty(); }));
    const auto grab = svc->requestsTo("/postman/order/catch").front();
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(grab.body)).object(),
              (QJsonObject{{"id", order.value("id")}}));
    ASSERT_TRUE(waitFor([&] {
        auto* top = home->navigationController()->topViewController();
        return top && QLatin1String(top->metaObject()->className()) ==
                          QLatin1String("WorkDetailsViewController");
    }));
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().OrderId, order.value("id").toString());
    EXPECT_EQ(
        svc->service().order(order.value("id").toString().toStdString())->value("state").toInt(),
        3);
}

// Screenshots of the three kinds of offer card, each checked by what it shows; to
// COURIER_SHOTS_DIR when it names a folder.
TEST_F(EndToEnd, OfferCardScreenshots) {
    openHome();
    ASSERT_TRUE(waitFor([&] { return pushIdKnown(); }));
    DriveScript drive(clock, testshots::dir());
    drive.setVariable("courierId", QString::fromStdString(courierId));
    drive.setVariable("apiBase", QString::fromStdString(svc->baseUrl()));
    const DriveScript::Result result =
        drive.runFile(QStringLiteral(COURIER_SOURCE_DIR "/tests/offers/offer_cards.drive"));
    ASSERT_TRUE(result.ok) << result.error.toStdString() << "\n"
                           << result.log.join('\n').toStdString();
    EXPECT_EQ(result.screenshots.size(), 3);
    QString why;
    EXPECT_TRUE(testshots::arePhoneShots(result.screenshots, &why)) << why.toStdString();
}
