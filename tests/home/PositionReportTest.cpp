// Position reports on the virtual clock: the first one at the first successful sign-in,
// the next one 20 s after each accepted reply with the position current then, one chain
// for the process, and the chain ending for good on a refusal or a failed request.

#include "HomeScreen.h"
#include "core/PostmanImformationHelper.h"
#include "dispatch/home/PositionReporter.h"
#include "platform/net/RequestManager.h"

namespace {

QJsonObject report(double longitude, double latitude) {
    return QJsonObject{
        {"longitude", longitude}, {"latitude", latitude}, {"cityCode", "0371"}, {"mapType", 1}};
}

}  // namespace

class PositionReportTest : public HomeScreenTest {
  protected:
    // A signed-in courier's home screen whose first report has been answered.
    void startChain() {
        addSignedInCourier("13800000071", 2);
        showHome();
        ASSERT_TRUE(waitForRequests("/postman/position"));
    }
    size_t reports() const { return service->requestsTo("/postman/position").size(); }
};

// Before the first fix the report carries 0 and 0; the next report leaves 20 s after the
// accepted reply, built from the position current at that moment; no report in between.
TEST_F(PositionReportTest, NextReportTwentySecondsAfterAcceptedReply) {
    startChain();
    EXPECT_EQ(lastBody("/postman/position"), report(0, 0));
    EXPECT_EQ(home->positionReporter()->phase(), PositionReporter::Phase::Pausing);

    auto& position = PostmanImformationHelper::manager();
    position.nowLatitude = 34.7466;
    position.nowLongtitude = 113.6253;
    advance(19000);
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_EQ(reports(), 1u);
    advance(1000);
    ASSERT_TRUE(waitForRequests("/postman/position", 2));
    EXPECT_EQ(lastBody("/postman/position"), report(113.6253, 34.7466));

    advance(20000);
    ASSERT_TRUE(waitForRequests("/postman/position", 3));
    EXPECT_EQ(home->positionReporter()->reportsSent(), 3);
}

// A reply with another "state", or a failed request, ends the chain for good: no report
// follows, not even after the screen signs in again.
TEST_F(PositionReportTest, RefusalOrFailureEndsTheChain) {
    const struct {
        const char* name;
        int status;
        std::string body;
    } endings[] = {
        {"state 1", 200, R"({"state":1,"msg":"位置信息不正确"})"},
        {"HTTP 500", 500, "{}"},
        {"not JSON", 200, "<html></html>"},
    };
    int n = 0;
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        service->clearRequests();
        addSignedInCourier("1380000008" + std::to_string(n++), 2);
        service->scriptStatus("/postman/position", e.status, e.body);
        showHome();
        ASSERT_TRUE(waitForRequests("/postman/position"));
        EXPECT_EQ(home->positionReporter()->phase(), PositionReporter::Phase::Ended);
        home->useZiDongDenglu();
        ASSERT_TRUE(waitForRequests("/login", 2));
        advance(60000);
        ASSERT_TRUE(waitFor(nothingInFlight));
        EXPECT_EQ(reports(), 1u);
    }
}

// The service's message on a report's line is shown as the log shows a "msg": a plain text
// as it is; one that holds JSON, or breaks the line (which would let a reply write lines of
// its own into the log), as its kind and size.
TEST_F(PositionReportTest, TheReportsMessageIsShownAsTheLogShowsAMessage) {
    const struct {
        std::string body;
        const char* line;
        const char* never;
    } replies[] = {
        {R"({"state":0,"msg":"成功"})", "位置上报 msg: 成功", nullptr},
        {R"({"state":0,"msg":"{\"sessionId\":\"S3CRET\"}"})", "位置上报 msg: <text, 22>", "S3CRET"},
        {R"({"state":0,"msg":"ok\nPOST /login -> 200 {\"state\":0}"})", "位置上报 msg: <text, 33>",
         "ok\nPOST"},
    };
    int n = 0;
    for (const auto& r : replies) {
        SCOPED_TRACE(r.body);
        platform::Log::startCapture();
        addSignedInCourier("1380000009" + std::to_string(n++), 2);
        service->scriptJson("/postman/position", r.body);
        showHome();
        ASSERT_TRUE(waitForRequests("/postman/position"));
        ASSERT_TRUE(waitFor(nothingInFlight));
        const QStringList lines = platform::Log::captured();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(r.line))) << lines.join('\n').toStdString();
        if (r.never) EXPECT_FALSE(lines.join('\n').contains(QString::fromUtf8(r.never)));
        service->clearRequests();
    }
}

// One chain for the process. A home screen that starts its reports ends the chain of the
// one beneath it; a chain outlives its screen until a newer one starts, and a report of an
// ended chain that is answered afterwards starts no pause: one report a cycle.
TEST_F(PositionReportTest, OneChainRunsWhateverTheNumberOfHomeScreens) {
    startChain();
    QPointer<PositionReporter> first = home->positionReporter();

    // The second home screen's first report waits for its reply.
    service->scriptHeld("/postman/position", R"({"state":0,"msg":"成功"})");
    QPointer<HomePageViewController> second = pushHome();
    ASSERT_TRUE(waitFor([&] { return reports() == 2; }));
    QPointer<PositionReporter> secondChain = second->positionReporter();
    EXPECT_EQ(first->phase(), PositionReporter::Phase::Ended)
        << "the screen beneath reports no more";
    EXPECT_EQ(secondChain->phase(), PositionReporter::Phase::Sending);

    // A third one, pushed as the task screens push it: the second screen goes, its chain
    // runs on until the third one's first report goes out.
    QPointer<HomePageViewController> third =
        HomePageViewController::pushNew(nav->topViewController());
    advance(400);
    ASSERT_TRUE(waitFor([&] { return second.isNull(); }));
    ASSERT_TRUE(waitFor([&] { return reports() == 3; }));
    ASSERT_TRUE(waitFor([&] { return secondChain.isNull(); })) << "the ended chain goes";
    service->releaseHeld();
    ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 0; }));
    EXPECT_EQ(nav->viewControllers(),
              (QList<platform::ui::ViewController*>{home.data(), third.data()}));

    for (size_t cycle = 1; cycle <= 2; ++cycle) {
        advance(20000);
        ASSERT_TRUE(waitForRequests("/postman/position", 3 + cycle));
        ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 0; }));
        EXPECT_EQ(reports(), 3 + cycle);
    }
    EXPECT_EQ(third->positionReporter()->reportsSent(), 3);
}
