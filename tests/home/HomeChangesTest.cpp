// The home screen's changes (a grab, going off duty, a refusal) against the local service, its
// answer lost, given after the app's time limit (carried out both times) or refused: each is
// sent once, a second tap while its outcome is unknown sends nothing, its watchdog runs while
// it is unanswered and goes with its overlay, and the screen then shows what the service
// holds, its refusal's words, or says plainly that it cannot tell.

#include <QJsonObject>

#include "HomeScreen.h"
#include "core/ChangeList.h"
#include "core/GrabReadBack.h"
#include "dispatch/offers/DutyGrab.h"
#include "dispatch/offers/OfferCard.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "support/UnknownOutcome.h"

namespace {

enum class Change { Grab, OffDuty, Refusal };
enum class Ending { Lost, Late, Refused };

const std::string kCatch = "/postman/order/catch";
const std::string kSetup = "/postman/setup";
const std::string kRefuse = "/postman/order/refuse";
const std::string kOwnOrders = "/postman/order/list";

class HomeChangesTest : public HomeScreenTest {
  protected:
    // A courier on duty, his home screen listening.
    std::string onDuty(const std::string& phone) {
        const std::string id = addSignedInCourier(phone, 3);
        showHome();
        EXPECT_TRUE(waitForRequests("/profile"));
        EXPECT_EQ(home->circleButton->title(), "听单中");
        return id;
    }
    void offer(const QJsonObject& order) {
        push->injectMessage(
            QVariantMap{{"content_type", "ordernew"}, {"extras", order.toVariantMap()}});
        processEvents();
    }
    // The tap, straight to the screen: the overlay would take a tap meant for the screen.
    void tapChange(Change change) {
        if (change == Change::Grab)
            home->changeButton();
        else
            home->stopWorkClick();
    }
    bool overlayUp() const { return platform::ui::ProgressHUD::isShown(home->view()); }
    QStringList alertMessages() const {
        QStringList messages;
        for (auto* alert : platform::ui::AlertController::presentedAlerts(window.get()))
            messages << alert->message();
        return messages;
    }
    size_t sent(const std::string& path) const { return service->requestsTo(path).size(); }
};

TEST_F(HomeChangesTest, EachChangeIsSentOnceAndEndsWithWhatTheServiceHolds) {
    const struct Case {
        const char* name;
        Change change;
        Ending ending;
    } cases[] = {
        {"grab, answer lost", Change::Grab, Ending::Lost},
        {"grab, answered late", Change::Grab, Ending::Late},
        {"grab, refused", Change::Grab, Ending::Refused},
        {"off duty, answer lost", Change::OffDuty, Ending::Lost},
        {"off duty, answered late", Change::OffDuty, Ending::Late},
        {"off duty, refused", Change::OffDuty, Ending::Refused},
        {"refusal, answer lost", Change::Refusal, Ending::Lost},
        {"refusal, answered late", Change::Refusal, Ending::Late},
        {"refusal, refused", Change::Refusal, Ending::Refused},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = onDuty("138000002" + std::to_string(10 + n++));
        service->clearRequests();
        const std::string path = c.change == Change::Grab      ? kCatch
                                 : c.change == Change::OffDuty ? kSetup
                                                               : kRefuse;
        if (c.change != Change::OffDuty) {
            offer(service->service().addOrder({{"type", 1}}));
            ASSERT_EQ(home->circleButton->title(), "抢单");
        }
        // The read that tells, held while the test taps again (a refusal has none).
        const std::string read = c.change == Change::Grab      ? kOwnOrders
                                 : c.change == Change::OffDuty ? "/profile"
                                                               : "";
        if (c.ending == Ending::Refused)
            service->scriptJson(path, R"({"state":1,"msg":"服务拒绝了"})");
        else
            service->script(path, unknown_outcome::carriedOut(c.ending == Ending::Lost));
        if (c.ending == Ending::Lost && !read.empty())
            service->script(read, unknown_outcome::heldReadBack());

        tapChange(c.change);
        ASSERT_TRUE(waitFor([&] { return sent(path) == 1; }));
        if (c.ending == Ending::Late) {
            // Unanswered: under its overlay, its watchdog running; a second tap sends nothing
            // (a refusal's button reads "收工" at once).
            EXPECT_TRUE(overlayUp());
            EXPECT_TRUE(home->watchingChange() && home->watchdog().isRunning());
            if (c.change != Change::Refusal) tapChange(c.change);
            advance(c.change == Change::Grab ? offers::DutyGrab::kRequestLimitMs
                                             : platform::RequestManager::kTimeoutMs);
        } else if (c.ending == Ending::Lost && !read.empty()) {
            // Its outcome is being read: still under its overlay, and a tap sends nothing.
            ASSERT_TRUE(waitFor([&] { return sent(read) == 1; }));
            EXPECT_TRUE(overlayUp());
            tapChange(c.change);
            service->releaseHeld();
        }
        ASSERT_TRUE(waitFor([&] { return settled() && !home->dutyGrab()->changeInFlight(); }));
        advance(400);  // a task screen's slide
        EXPECT_EQ(sent(path), 1u) << "sent once";
        EXPECT_FALSE(overlayUp());
        EXPECT_FALSE(home->watchdog().isRunning());
        EXPECT_FALSE(unknown_outcome::timeOutTextShown(window.get())) << "no bare time-out";

        const bool carried = c.ending != Ending::Refused;
        if (!carried) EXPECT_TRUE(showing("服务拒绝了"));
        switch (c.change) {
            case Change::Grab:
                EXPECT_EQ(topClass(),
                          carried ? "WorkDetailsViewController" : "HomePageViewController");
                EXPECT_EQ(service->courier(id).currentOrders, carried ? 1 : 0);
                break;
            case Change::OffDuty:
                EXPECT_EQ(service->courier(id).state, carried ? 2 : 3);
                EXPECT_EQ(home->circleButton->title(), carried ? "开始接单" : "听单中");
                break;
            case Change::Refusal:
                EXPECT_FALSE(home->offerCard()->isCardShown()) << "turned down, whatever came";
                EXPECT_EQ(home->circleButton->title(), "听单中");
                break;
        }
        service->clearScripts();
    }
}

// The change's answer is lost and the read that would tell fails too: the screen says plainly
// that it cannot tell, and the next tap reads again before anything more is sent.
TEST_F(HomeChangesTest, AChangeWhoseReadFailsTooIsToldAndReadAgainBeforeAnyRepeat) {
    const struct Case {
        const char* name;
        Change change;
        std::string path, read;
        const char* words;
    } cases[] = {
        {"grab", Change::Grab, kCatch, kOwnOrders, grabs::kUnknownText},
        {"off duty", Change::OffDuty, kSetup, "/profile", changes::kDutyUnknownText},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onDuty("138000003" + std::to_string(10 + n++));
        service->clearRequests();
        if (c.change == Change::Grab) offer(service->service().addOrder({{"type", 1}}));
        const QString before = home->circleButton->title();
        service->script(c.path, unknown_outcome::carriedOut(true));
        service->scriptStatus(c.read, 503, "{}");
        const size_t reads = sent(c.read);
        tapChange(c.change);
        ASSERT_TRUE(waitFor([&] { return sent(c.read) == reads + 1 && settled(); }));
        EXPECT_TRUE(alertMessages().contains(QString::fromUtf8(c.words)))
            << alertMessages().join(',').toStdString();
        EXPECT_EQ(home->circleButton->title(), before) << "nothing shown as if known";
        EXPECT_FALSE(overlayUp());

        // Read again first; this time it tells: the change was made, and nothing more goes.
        tapChange(c.change);
        ASSERT_TRUE(waitFor([&] { return sent(c.read) == reads + 2 && settled(); }));
        advance(400);
        EXPECT_EQ(sent(c.path), 1u) << "never repeated blind";
        if (c.change == Change::Grab)
            EXPECT_EQ(topClass(), "WorkDetailsViewController");
        else
            EXPECT_EQ(home->circleButton->title(), "开始接单");
        service->clearScripts();
    }
}

// The screen's one watchdog stays the change's while the automatic sign-in comes and goes:
// the sign-in's answer neither stops it nor takes the change's overlay away.
TEST_F(HomeChangesTest, TheSignInLeavesTheWatchdogAndOverlayOfAChangeAlone) {
    const std::string id = onDuty("13800000401");
    service->script(kSetup, unknown_outcome::heldReadBack());
    tapChange(Change::OffDuty);
    ASSERT_TRUE(waitFor([&] { return sent(kSetup) == 1; }));
    const size_t signIns = sent("/login");
    home->useingCookieValueLogin();
    ASSERT_TRUE(waitFor([&] { return sent("/login") == signIns + 1; }));
    ASSERT_TRUE(waitFor([&] { return home->positionReporter() && sent("/profile") >= 2; }));
    processEvents();
    EXPECT_TRUE(overlayUp());
    EXPECT_TRUE(home->watchingChange() && home->watchdog().isRunning());
    service->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return settled() && !home->dutyGrab()->changeInFlight(); }));
    EXPECT_FALSE(overlayUp());
    EXPECT_FALSE(home->watchdog().isRunning());
    EXPECT_EQ(home->circleButton->title(), "开始接单");
    EXPECT_EQ(service->courier(id).state, 2);
}

}  // namespace
