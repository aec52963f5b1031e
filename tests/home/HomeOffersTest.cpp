// The real home screen's offer against late replies and against the other home screens
// alive in its stack: the circle reads "抢单" only while an untouched offer is shown, and
// only the newest home screen acts on a push.

#include <QJsonObject>

#include "HomeScreen.h"
#include "core/BusinessOrderDetailHelper.h"
#include "dispatch/offers/OfferPresenter.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sound/SystemSound.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "support/OfferRecords.h"
#include "tasks/WorkDetailsViewController.h"

using platform::ui::alpha;

namespace {

QJsonObject orderRecord(const QString& id) {
    QJsonObject record = errandOrderRecord(1);
    record["id"] = id;
    return record;
}

}  // namespace

class HomeOffersTest : public HomeScreenTest {
  protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        platform::SystemSound::resetForTests();
    }

    void sendCustom(const QString& contentType, const QJsonObject& record) {
        push->injectMessage(
            QVariantMap{{"content_type", contentType}, {"extras", record.toVariantMap()}});
        processEvents();
    }
    // An on-duty courier's home screen, its profile answered.
    void showOnDuty(int type = 0) {
        addSignedInCourier("13800000261", 3, type);
        showHome();
        ASSERT_TRUE(waitForRequests("/profile"));
        ASSERT_EQ(home->circleButton->title(), "听单中");
    }
    // Asks the profile again and waits until its reply has been applied.
    void profileAnswered(HomePageViewController* screen) {
        screen->getModel.reset();
        screen->setNetWorkPostmanInformation();
        ASSERT_TRUE(waitFor([&] { return screen->getModel != nullptr; }));
    }
    bool cardShown(HomePageViewController* screen) const {
        return alpha(screen->listSuceessView) != 0;
    }
    int offersSpoken() const {
        return int(speech->spoken.filter(QStringLiteral("新的订单")).size());
    }
};

// The profile's reply may land between the courier's tap and the reply to it. A refused
// offer never brings "抢单" back; a grabbed one keeps it until its reply; once the card is
// gone the circle reads "听单中".
TEST_F(HomeOffersTest, TheCircleAndTheCardAgreeWhateverOrderTheRepliesComeIn) {
    const struct {
        const char* button;
        std::string path;
        QString whileOut;  // the circle after the profile, before the tap's reply
    } cases[] = {
        {"stopWorkButton", "/postman/order/refuse", "听单中"},
        {"circleButton", "/postman/order/catch", "抢单"},
    };
    showOnDuty();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        sendCustom("ordernew", orderRecord(QStringLiteral("5000%1").arg(++n)));
        ASSERT_TRUE(cardShown(home));
        ASSERT_EQ(home->circleButton->title(), "抢单");

        service->scriptHeld(c.path, R"({"state":0})");
        tap(QString::fromLatin1(c.button));
        ASSERT_TRUE(waitFor([&] { return service->requestsTo(c.path).size() == 1; }));
        profileAnswered(home);
        EXPECT_EQ(home->circleButton->title(), c.whileOut);

        service->releaseHeld();
        ASSERT_TRUE(waitFor([&] { return !cardShown(home); })) << "the tap's reply hides the card";
        ASSERT_TRUE(waitFor([&] { return settled(); }));
        EXPECT_EQ(home->circleButton->title(), "听单中");
        EXPECT_EQ(home->stopWorkButton->title(), "收工");
        advance(3000);  // the reply's toast goes
        nav->popToViewController(home, false);
        processEvents();
        service->clearRequests();
    }
}

// A refusal that never reaches the server still takes the card away, and the profile after
// it leaves the circle at "听单中".
TEST_F(HomeOffersTest, ARefusalLostOnTheWayStillEndsTheOffer) {
    showOnDuty();
    sendCustom("ordernew", orderRecord("50011"));
    service->scriptStatus("/postman/order/refuse", 503, "");
    tap("stopWorkButton");
    ASSERT_TRUE(waitForRequests("/postman/order/refuse"));
    EXPECT_FALSE(cardShown(home));
    profileAnswered(home);
    EXPECT_EQ(home->circleButton->title(), "听单中");
}

// Two home screens in one stack: the offer goes to the newer one only. It lapses there,
// and the return to the foreground says nothing, as no offer is shown any more.
TEST_F(HomeOffersTest, OnlyTheNewestHomeScreenTakesAnOffer) {
    showOnDuty();
    auto* older = home.data();
    auto* newer = pushHome();
    ASSERT_TRUE(waitForRequests("/profile", 2));
    ASSERT_TRUE(newer->isNewestHomeScreen());
    ASSERT_FALSE(older->isNewestHomeScreen());

    sendCustom("ordernew", orderRecord("50021"));
    EXPECT_TRUE(cardShown(newer));
    EXPECT_FALSE(cardShown(older));
    EXPECT_EQ(older->circleButton->title(), "听单中");
    EXPECT_EQ(offersSpoken(), 1);

    // The speech ends, the countdown runs out: the offer lapses on the newer screen.
    advance(speech->durationMs(speech->spoken.last()) + 7000);
    ASSERT_FALSE(cardShown(newer));
    ASSERT_EQ(newer->circleButton->title(), "听单中");

    // Background, then foreground.
    platform::NotificationCenter::defaultCenter().post("GoHomepage");
    platform::NotificationCenter::defaultCenter().post("notificationSpeechSynthesizer");
    advance(400);
    EXPECT_EQ(offersSpoken(), 1) << speech->spoken.join('|').toStdString();
}

// An offer the older screen held when a newer home screen came ends there without a word;
// the remote path, which the first home screen receives, reaches the newest one.
TEST_F(HomeOffersTest, ANewerHomeScreenTakesOverTheOfferAndTheRemotePath) {
    showOnDuty();
    auto* older = home.data();
    sendCustom("ordernew", orderRecord("50031"));
    ASSERT_TRUE(cardShown(older));
    const int stopsBefore = speech->stops;

    auto* newer = pushHome();
    EXPECT_FALSE(cardShown(older));
    EXPECT_EQ(older->circleButton->title(), "听单中");
    EXPECT_EQ(speech->stops, stopsBefore) << "the speech is left alone";
    ASSERT_TRUE(waitForRequests("/profile", 2));

    older->addNSNotification(
        QVariantMap{{"content_type", "ordernew"}, {"data", orderRecord("50032").toVariantMap()}});
    EXPECT_TRUE(cardShown(newer));
    EXPECT_FALSE(cardShown(older));
    EXPECT_EQ(newer->offerPresenter()->order.ID, "50032");
    EXPECT_EQ(newer->receivedNotificationCount(), 1);
}

// The newest home screen still hears offers while a task covers it, and says each once.
TEST_F(HomeOffersTest, ACoveredNewestHomeScreenAnnouncesAnOfferOnce) {
    showOnDuty();
    auto* older = home.data();
    auto* newer = pushHome();
    ASSERT_TRUE(waitForRequests("/profile", 2));
    nav->pushViewController(new WorkDetailsViewController, false);
    processEvents();

    sendCustom("ordernew", orderRecord("50041"));
    EXPECT_EQ(offersSpoken(), 1);
    EXPECT_TRUE(cardShown(newer));
    EXPECT_FALSE(cardShown(older));
    // Its speech's end reaches it: the countdown runs and the offer lapses.
    advance(speech->durationMs(speech->spoken.last()) + 7000);
    EXPECT_FALSE(cardShown(newer));
    EXPECT_EQ(newer->circleButton->title(), "听单中");
}

// One job status push with two home screens alive: one notification, one detail request,
// one sound.
TEST_F(HomeOffersTest, AJobStatusPushIsHandledOnce) {
    showOnDuty(1);
    pushHome();
    ASSERT_TRUE(waitForRequests("/profile", 2));
    BusinessOrderDetailHelper::manager().businessId = QStringLiteral("J404");
    nav->pushViewController(new BusinessOrderDetailsTableViewController, false);
    ASSERT_TRUE(waitForRequests("/business/detail"));
    service->clearRequests();

    int finished = 0;
    QObject watcher;
    platform::NotificationCenter::defaultCenter().addObserver(
        &watcher, "businessFinish", [&](const platform::Notification&) { ++finished; });
    sendCustom("businessfinish", QJsonObject{{"id", "J404"}});
    ASSERT_TRUE(waitForRequests("/business/detail"));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(service->requestsTo("/business/detail").size(), 1u);
    EXPECT_EQ(platform::SystemSound::playCount(1000), 1);
}
