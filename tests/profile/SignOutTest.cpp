// Sign-out with two home screens alive below the settings page, through the real broker:
// the device takes a new push registration id, so an offer for the signed-out courier's
// binding reaches no one; one that reaches the device under its new id is shown and
// announced by no home screen left below, which send no push id either, and the sign-in
// screen stays on top.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "centre/SettingTableViewController.h"
#include "core/SessionCookie.h"
#include "dispatch/HomePageViewController.h"
#include "dispatch/offers/OfferCard.h"
#include "dispatch/offers/OfferPresenter.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/MqttPushClient.h"
#include "platform/push/PushClient.h"
#include "platform/settings/AppInfo.h"
#include "platform/settings/Settings.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/WidgetTree.h"
#include "support/AppTestEnv.h"
#include "support/BrokerFixture.h"
#include "support/LocalServiceFixture.h"

using platform::ui::WidgetTree;

namespace {

constexpr int kRealMs = 60000;

class SignOutTest : public AppTestEnv {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        std::string error;
        ASSERT_TRUE(broker.start(&error)) << error;
        svc = std::make_unique<LocalServiceFixture>(broker.url());
        ASSERT_TRUE(svc->started());
        auto& settings = platform::Settings::shared();
        const QString base = QString::fromStdString(svc->baseUrl());
        settings.set("apiBase", base);
        settings.set("webBase", base);
        settings.set("geocoderBase", base);
        settings.set("pushBroker", QString::fromStdString(broker.url()));
        settings.set("position", "34.7466,113.6253");
        HomePageViewController::resetProcessStateForTests();
        platform::SpeechSynthesizer::shared().resetForTests();
        speech = &platform::installFakeSpeechBackend();
        offers::OfferPresenter::setLastOfferAnnouncement(QString());

        platform::installPushClient(std::make_unique<platform::MqttPushClient>());
        platform::pushClient().setupWithOption("0123456789abcdef01234567", "Publish channel", true);
        ASSERT_TRUE(waitFor(
            [] {
                auto* mqtt = dynamic_cast<platform::MqttPushClient*>(&platform::pushClient());
                return mqtt && mqtt->isRegistered();
            },
            kRealMs));

        // A courier on duty who signed in before.
        courierId = svc->addAdmittedCourier("13812345678", 3, 0);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setObject("CFBundleVersion", platform::AppInfo::bundleVersion());
        defaults.setObject("phone", "13812345678");
        defaults.setObject("cookie", QString::fromStdString(svc->signIn(courierId)));
    }
    void TearDown() override {
        window.reset();
        processEvents();
        platform::SpeechSynthesizer::shared().resetForTests();
        platform::installPushClient(nullptr);
        svc.reset();
        AppTestEnv::TearDown();
    }
    bool onDuty(HomePageViewController* home) const {
        return WidgetTree::text(home->circleButton) == QStringLiteral("听单中");
    }

    BrokerFixture broker;
    std::unique_ptr<LocalServiceFixture> svc;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::FakeSpeechBackend* speech = nullptr;
    std::string courierId;
};

}  // namespace

TEST_F(SignOutTest, HomeScreensBelowTakeNoOfferAfterSignOut) {
    window = std::make_unique<platform::ui::PhoneWindow>();
    auto* first = new HomePageViewController;
    auto* nav = new platform::ui::NavigationController(first);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    ASSERT_TRUE(waitFor(
        [&] {
            return onDuty(first) && svc->courier(courierId).pushId ==
                                        platform::pushClient().registrationID().toStdString();
        },
        kRealMs));
    // A second home screen on top, as the task screens push one.
    auto* second = new HomePageViewController;
    nav->pushViewController(second, false);
    ASSERT_TRUE(waitFor([&] { return onDuty(second); }, kRealMs));

    auto* settings = new SettingTableViewController;
    nav->pushViewController(settings, false);
    // The second home screen's push id (sent with its sign-in) has reached the service.
    ASSERT_TRUE(waitFor(nothingInFlight, kRealMs));
    const size_t pushIdsBefore = svc->requestsTo("/postman/pushid").size();
    const std::string oldId = platform::pushClient().registrationID().toStdString();
    settings->quitRegisterClick();
    auto alerts = platform::ui::AlertController::presentedAlerts(window.get());
    ASSERT_EQ(alerts.size(), 1);
    ASSERT_TRUE(WidgetTree::tap(alerts[0]->button(QStringLiteral("确定"))));
    advance(400);
    ASSERT_EQ(QString(nav->topViewController()->metaObject()->className()),
              "RegisterViewController");
    EXPECT_TRUE(first->sessionEnded());
    EXPECT_TRUE(second->sessionEnded());

    // The ids of the orders whose messages reached the device. (A message may come twice: the
    // broker delivers at least once.)
    QStringList delivered;
    QObject watcher;
    platform::NotificationCenter::defaultCenter().addObserver(
        &watcher, platform::PushNotification::DidReceiveMessage,
        [&](const platform::Notification& n) {
            const QVariant extras = n.userInfo.value(QStringLiteral("extras"));
            const QJsonObject record =
                extras.canConvert<QVariantMap>()
                    ? QJsonObject::fromVariantMap(extras.toMap())
                    : QJsonDocument::fromJson(extras.toString().toUtf8()).object();
            delivered << record.value(QStringLiteral("id")).toVariant().toString();
        });
    const auto addOrder = [&] {
        return svc->service().addOrder({{"type", 1},
                                        {"start", "金水区"},
                                        {"end", "二七区"},
                                        {"shipping", 12.5},
                                        {"mileage", 3.2}});
    };
    const QJsonObject order = addOrder();
    const QJsonObject later = addOrder();
    const QString orderId = order.value(QStringLiteral("id")).toVariant().toString();
    const QString laterId = later.value(QStringLiteral("id")).toVariant().toString();
    ASSERT_FALSE(orderId.isEmpty());
    ASSERT_NE(orderId, laterId);
    std::string error;
    // The service still holds the old id for the courier: its offer goes there, to no one.
    ASSERT_TRUE(
        waitFor([] { return !platform::pushClient().registrationID().isEmpty(); }, kRealMs));
    const std::string renewed = platform::pushClient().registrationID().toStdString();
    EXPECT_NE(renewed, oldId);
    EXPECT_EQ(svc->courier(courierId).pushId, oldId);
    ASSERT_EQ(svc->service().offer("ordernew", order, courierId, false, &error), 1) << error;
    // Messages of one publisher arrive in order: once this one is in, the first was not.
    ASSERT_TRUE(svc->publishMessage(renewed, "ordernew", later, &error)) << error;
    ASSERT_TRUE(waitFor([&] { return delivered.contains(laterId); }, kRealMs))
        << "the push never arrived";
    processEvents();
    advance(1000);
    EXPECT_FALSE(delivered.contains(orderId)) << "the old binding's offer reached the device";
    ASSERT_TRUE(waitFor(nothingInFlight, kRealMs));
    EXPECT_EQ(svc->requestsTo("/postman/pushid").size(), pushIdsBefore)
        << "a home screen below the sign-in screen sent the new id";

    for (HomePageViewController* home : {first, second}) {
        EXPECT_FALSE(home->offerCard()->isCardShown());
        EXPECT_EQ(WidgetTree::text(home->circleButton), QStringLiteral("听单中"));
    }
    EXPECT_TRUE(speech->spoken.isEmpty()) << speech->spoken.join(" | ").toStdString();
    EXPECT_TRUE(offers::OfferPresenter::lastOfferAnnouncement().isEmpty());
    EXPECT_EQ(QString(nav->topViewController()->metaObject()->className()),
              "RegisterViewController");
    // The newest home screen drops it; the one beneath leaves it to the newest.
    // (Each message that came: the later offer, once or, redelivered, twice.)
    EXPECT_EQ(platform::Log::captured().filter("dropped: signed out").size(), delivered.size());
    EXPECT_EQ(platform::Log::captured().filter("left to the newest home screen").size(),
              delivered.size());
}
