// The access managers end with the application: requests in flight are aborted and each
// manager's connection thread is stopped and waited for before the application object goes,
// so a process that ends with requests connecting ends normally; in a process that goes on,
// the aborted requests and any asked for after the end fail, on a later turn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstdio>

#include "platform/app/Application.h"
#include "platform/net/RequestManager.h"
#include "support/AppTestEnv.h"
#include "support/ExitCheck.h"
#include "support/LocalServiceFixture.h"
#include "support/SilentNameServer.h"

using platform::NetError;
using platform::RequestManager;

namespace {

// Set in the environment of the test program these tests run again as children.
constexpr const char* kChild = "COURIER_NETWORK_AT_EXIT";
// Port 9 (discard) of loopback: nothing listens there, every connection is refused.
const QString kRefused = QStringLiteral("http://127.0.0.1:9");

}  // namespace

class NetworkExit : public AppTestEnv {};

// The child queues 5000 requests on each access manager and returns from main while they
// connect.
TEST_F(NetworkExit, AProgramThatEndsWithRequestsConnectingExitsNormally) {
    if (qEnvironmentVariableIsSet(kChild)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        constexpr int kRequests = 5000;
        // Lives on past the test, held to the process's end: the replies are still wanted.
        static auto& manager = *new RequestManager;
        static int failed = 0;
        for (int i = 0; i < kRequests; ++i) {
            manager.GET(kRefused + QStringLiteral("/api?n=%1").arg(i), nullptr,
                        [](const NetError&) { ++failed; });
            RequestManager::pictureNetwork()->get(
                QNetworkRequest(QUrl(kRefused + QStringLiteral("/picture?n=%1").arg(i))));
        }
        ASSERT_TRUE(waitFor([] { return failed > 0; }));
        std::printf("connecting at exit: %d of %d failed so far\n", failed, kRequests);
        std::fflush(stdout);
        return;
    }
    exitcheck::expectNormalEnds(
        exitcheck::runChildren("NetworkExit.AProgramThatEndsWithRequestsConnectingExitsNormally",
                               kChild, "1", 3),
        "connecting at exit");
}

// The application ends with requests waiting for their replies (reads and a change), and the
// process goes on: nothing runs while the application ends; then each request fails, and so
// does one asked for after the end, which is never sent; every one of them is counted down,
// also when its manager is gone before its failure would run.
TEST_F(NetworkExit, RequestsInFlightAtTheEndFailOnALaterTurn) {
    if (qEnvironmentVariableIsSet(kChild)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        LocalServiceFixture service;
        // Every one of the three is held: none may be answered before the end.
        service::ScriptedReply held;
        held.body = R"({"state":0})";
        held.held = true;
        held.once = false;
        service.script("/held", held);
        const QString base = QString::fromStdString(service.baseUrl());
        RequestManager manager;
        int answered = 0, failed = 0;
        for (int i = 0; i < 3; ++i)
            manager.GET(
                base + "/held", [&](const QJsonValue&) { ++answered; },
                [&](const NetError&) { ++failed; });
        // And a change, on the access manager of its own that each change has.
        manager.POST(
            base + "/held", QJsonObject{}, [&](const QJsonValue&) { ++answered; },
            [&](const NetError&) { ++failed; });
        ASSERT_TRUE(waitFor([&] { return service.requestsTo("/held").size() == 4; }));
        platform::Application::shared().end();
        EXPECT_EQ(failed, 0) << "nothing runs while the application ends";
        ASSERT_TRUE(waitFor([&] { return failed == 4; }));
        EXPECT_EQ(RequestManager::allInFlight(), 0);
        EXPECT_EQ(RequestManager::network(), nullptr);

        NetError error;
        manager.GET(base + "/after", nullptr, [&](const NetError& e) {
            error = e;
            ++failed;
        });
        EXPECT_EQ(failed, 4) << "never inside the call";
        ASSERT_TRUE(waitFor([&] { return failed == 5; }));
        EXPECT_FALSE(error.text.isEmpty());
        EXPECT_TRUE(service.requestsTo("/after").empty());
        EXPECT_EQ(answered, 0);

        // One asked for after the end by a manager that goes at once (a screen that closed):
        // nobody hears of it, and it is counted down all the same.
        EXPECT_EQ(RequestManager::allInFlight(), 0);
        auto* gone = new RequestManager;
        bool heard = false;
        gone->GET(base + "/gone", nullptr, [&](const NetError&) { heard = true; });
        EXPECT_EQ(RequestManager::allInFlight(), 1);
        delete gone;
        processEvents();  // the turn its failure was posted for
        EXPECT_EQ(RequestManager::allInFlight(), 0);
        EXPECT_FALSE(heard);
        EXPECT_TRUE(service.requestsTo("/gone").empty());
        std::printf("failed after the end: %d\n", failed);
        std::fflush(stdout);
        return;
    }
    exitcheck::expectNormalEnds(
        exitcheck::runChildren("NetworkExit.RequestsInFlightAtTheEndFailOnALaterTurn", kChild, "1",
                               1),
        "failed after the end: 5");
}

// An API host whose name server never answers: Qt waits for its lookups in flight when the
// application object goes, so the process ends only once the lookup gives up. The process's
// bound on lookups (platform/app/NameLookups.h) makes that seconds, not the minutes the
// system's settings allow. The child runs in namespaces of its own with a silent name server.
TEST_F(NetworkExit, AnApiHostWhoseNameIsNeverAnsweredHoldsTheExitOnlySeconds) {
    if (qEnvironmentVariableIsSet(kChild)) {
        QString error;
        const int server = silentdns::start(dataDir(), &error);
        ASSERT_GE(server, 0) << error.toStdString();
        // Lives on past the test, held to the process's end: the reply is still wanted.
        static auto& manager = *new RequestManager;
        manager.GET("http://api.courier.test/postman/info", nullptr, nullptr);
        ASSERT_TRUE(waitFor([server] { return silentdns::queryArrived(server); }));
        std::printf("looking the API host up at exit\n");
        std::fflush(stdout);
        return;
    }
    if (!silentdns::namespacesAvailable()) GTEST_SKIP() << "this machine makes no namespaces";
    QProcess child;
    silentdns::startChild(child, kChild,
                          "NetworkExit.AnApiHostWhoseNameIsNeverAnsweredHoldsTheExitOnlySeconds");
    QByteArray output;
    QDeadlineTimer patience(kPatienceMs);
    while (!output.contains("at exit") && child.state() != QProcess::NotRunning &&
           !patience.hasExpired()) {
        child.waitForReadyRead(1000);
        output += child.readAll();
    }
    ASSERT_TRUE(output.contains("at exit")) << output.constData();
    QElapsedTimer ending;
    ending.start();
    // Two tries of two seconds and the program's own end, with room for a loaded machine;
    // far less than the five tries of 30 s the child's resolv.conf allows.
    bool ended = false;
    output += silentdns::waitForChild(child, 30 * 1000, &ended);
    ASSERT_TRUE(ended) << "still running 30 s after the test ended\n" << output.constData();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    std::printf("the exit took %.1f s after the test ended\n", ending.elapsed() / 1000.0);
}
