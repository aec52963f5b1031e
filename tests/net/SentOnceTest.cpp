// A request that changes something reaches the network once, whatever becomes of its
// connection: Qt never sends it a second time on its own. A bare server counts what arrives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "support/AppTestEnv.h"
#include "support/RawHttpServer.h"

using platform::FormPart;
using platform::NetError;
using platform::RequestManager;
using Ending = RawHttpServer::Ending;

namespace {

struct Outcome {
    int successes = 0;
    std::optional<NetError> failure;
    std::function<void()> then;  // runs in the routine, after the outcome is noted
    bool ended() const { return successes > 0 || failure.has_value(); }
};

using Send = std::function<void(RequestManager*, const QString& base, Outcome*)>;

struct Way {
    const char* name;
    Send send;
    const char* logged;  // the failure's log line
    const char* line;    // the request line the server sees
};

Outcome* sendWith(
    Outcome* outcome,
    const std::function<void(RequestManager::Success, RequestManager::Failure)>& send) {
    send(
        [outcome](const QJsonValue&) {
            ++outcome->successes;
            if (outcome->then) outcome->then();
        },
        [outcome](const NetError& error) {
            outcome->failure = error;
            if (outcome->then) outcome->then();
        });
    return outcome;
}

const QList<Way>& ways() {
    static const QList<Way> all{
        {"JSON POST",
         [](RequestManager* m, const QString& base, Outcome* o) {
             sendWith(o, [&](auto ok, auto failed) {
                 m->POST(base + "/postman/withdraw", QJsonObject{{"amount", "100"}}, ok, failed);
             });
         },
         "POST /postman/withdraw failed: answer lost; not sent again",
         "POST /postman/withdraw HTTP/1.1"},
        {"multipart upload",
         [](RequestManager* m, const QString& base, Outcome* o) {
             const QList<FormPart> parts{
                 {"path", "410100/icon", QString(), QString()},
                 {"file", QByteArray(200 * 1024, 'x'), "a.png", "image/png"}};
             sendWith(o, [&](auto ok, auto failed) {
                 m->POSTMultipart(base + "/img/upload", parts, ok, failed);
             });
         },
         "POST /img/upload failed: answer lost; not sent again", "POST /img/upload HTTP/1.1"},
        {"GET that changes something",
         [](RequestManager* m, const QString& base, Outcome* o) {
             sendWith(o, [&](auto ok, auto failed) {
                 m->GETChange(base + "/postman/business/catch?id=7", ok, failed);
             });
         },
         "GET /postman/business/catch failed: answer lost; not sent again",
         "GET /postman/business/catch?id=7 HTTP/1.1"},
    };
    return all;
}

}  // namespace

class SentOnceTest : public AppTestEnv {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        server = std::make_unique<RawHttpServer>();
        ASSERT_TRUE(server->listening());
        manager = RequestManager::jsonManager(nullptr);
    }
    void TearDown() override {
        delete manager;
        server.reset();
        AppTestEnv::TearDown();
    }
    // Runs events until `done` holds, as waitFor does, but woken by each event as it comes
    // rather than polling: many round trips on loopback stay quick on a loaded machine.
    static bool runUntil(const std::function<bool()>& done) {
        QDeadlineTimer patience(kPatienceMs);
        QTimer wake;  // so that the patience is looked at while nothing comes
        wake.start(100);
        while (!done()) {
            if (patience.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    std::unique_ptr<RawHttpServer> server;
    RequestManager* manager = nullptr;
};

// Each way of sending x each ending of its connection: exactly one request arrives; a
// connection that ends before any answer is a failure whose outcome is unknown (answerLost),
// logged as such; an answered one is a success.
TEST_F(SentOnceTest, AChangeReachesTheNetworkOnceWhateverBecomesOfItsConnection) {
    const struct {
        const char* name;
        Ending ending;
    } endings[] = {
        {"closed before the answer", Ending::Close},
        {"reset", Ending::Reset},
        {"closed after 2 s", Ending::CloseLater},
        {"answered", Ending::Answer},
    };
    for (const Way& way : ways()) {
        for (const auto& ending : endings) {
            SCOPED_TRACE(std::string(way.name) + ", " + ending.name);
            platform::Log::startCapture();
            server->setEnding(ending.ending, 2000);
            server->resetCount();
            Outcome outcome;
            way.send(manager, server->baseUrl(), &outcome);
            ASSERT_TRUE(waitFor([&] { return server->count() >= 1 || outcome.ended(); }));
            if (ending.ending == Ending::CloseLater) {
                processEvents();
                advance(1999);
                EXPECT_FALSE(outcome.ended()) << "the connection is still open";
                advance(1);
            }
            ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));
            ASSERT_TRUE(waitFor([] { return RequestManager::allInFlight() == 0; }));
            processEvents();
            EXPECT_EQ(server->count(), 1);
            EXPECT_EQ(manager->inFlight(), 0);
            if (ending.ending == Ending::Answer) {
                EXPECT_EQ(outcome.successes, 1);
                EXPECT_FALSE(outcome.failure.has_value());
                continue;
            }
            ASSERT_TRUE(outcome.failure.has_value());
            EXPECT_EQ(outcome.successes, 0);
            EXPECT_TRUE(outcome.failure->answerLost);
            EXPECT_TRUE(outcome.failure->outcomeUnknown());
            EXPECT_FALSE(outcome.failure->timedOut);
            EXPECT_EQ(outcome.failure->httpStatus, 0);
            EXPECT_TRUE(platform::Log::captured().contains(QLatin1String(way.logged)))
                << platform::Log::captured().join('\n').toStdString();
        }
    }
}

// A server that closes its connection after each answer without saying so in the answer
// (HTTP/1.1 asks the header only as a "should"), and a change sent the moment the one before
// it is answered, as a screen sends its next step from the success routine: the second never
// goes on the connection the server is closing. The close comes at once, or (the race at its
// worst) as the next request comes, which is then lost with the connection. Each pair takes
// two ways of sending in turn; every change arrives once and succeeds.
TEST_F(SentOnceTest, AChangeAnsweredWithoutTheCloseAnnouncedLeavesNoConnectionForTheNext) {
    constexpr int kPairs = 100;
    const struct {
        const char* name;
        Ending ending;
    } closes[] = {
        {"closed at once", Ending::AnswerUnannounced},
        {"closed as the next request comes", Ending::AnswerUnannouncedClosing},
    };
    platform::Log::startCapture();
    for (const auto& close : closes) {
        server->setEnding(close.ending);
        server->resetCount();
        QList<QByteArray> expected;
        for (int pair = 0; pair < kPairs; ++pair) {
            const Way& first = ways()[pair % ways().size()];
            const Way& second = ways()[(pair + 1) % ways().size()];
            SCOPED_TRACE(std::string(close.name) + ", pair " + std::to_string(pair) + ": " +
                         first.name + ", then " + second.name);
            expected << first.line << second.line;
            Outcome one, two;
            one.then = [&] { second.send(manager, server->baseUrl(), &two); };
            first.send(manager, server->baseUrl(), &one);
            ASSERT_TRUE(runUntil([&] { return one.ended() && two.ended(); }));
            ASSERT_TRUE(runUntil([] { return RequestManager::allInFlight() == 0; }));
            for (const Outcome* outcome : {&one, &two}) {
                ASSERT_FALSE(outcome->failure.has_value()) << outcome->failure->text.toStdString();
                EXPECT_EQ(outcome->successes, 1);
            }
        }
        processEvents();
        EXPECT_EQ(server->requestLines(), expected) << close.name;
    }
    EXPECT_FALSE(platform::Log::captured().join('\n').contains(QLatin1String("answer lost")));
}

// The server sees what was sent, once: the JSON body whole, and an upload's parts with the
// multipart type and its boundary.
TEST_F(SentOnceTest, WhatIsSentOnceArrivesWhole) {
    server->setEnding(Ending::Answer);
    Outcome post;
    manager->POST(
        server->baseUrl() + "/postman/withdraw", QJsonObject{{"amount", "100"}},
        [&](const QJsonValue&) { ++post.successes; }, [&](const NetError& e) { post.failure = e; });
    ASSERT_TRUE(waitFor([&] { return post.ended(); }));
    EXPECT_EQ(post.successes, 1);
    EXPECT_EQ(server->lastRequestLine(), "POST /postman/withdraw HTTP/1.1");
    EXPECT_EQ(server->lastBody(), R"({"amount":"100"})");

    Outcome get;
    manager->GETChange(
        server->baseUrl() + "/code?phone=13800000000&type=0",
        [&](const QJsonValue&) { ++get.successes; }, [&](const NetError& e) { get.failure = e; });
    ASSERT_TRUE(waitFor([&] { return get.ended(); }));
    EXPECT_EQ(get.successes, 1);
    EXPECT_EQ(server->lastRequestLine(), "GET /code?phone=13800000000&type=0 HTTP/1.1");
    EXPECT_TRUE(server->lastBody().isEmpty());
    EXPECT_EQ(server->count(), 2);
}

// The server would see a second sending: a read, which Qt may send again, arrives twice when
// its connection closes before the answer; a refused connection never reaches the service,
// so nothing of a change is lost there.
TEST_F(SentOnceTest, TheCountSeesQtsSecondSendingOfARead) {
    server->setEnding(Ending::Close);
    Outcome read;
    manager->GET(
        server->baseUrl() + "/order/list", [&](const QJsonValue&) { ++read.successes; },
        [&](const NetError& e) { read.failure = e; });
    ASSERT_TRUE(waitFor([&] { return read.ended(); }));
    EXPECT_EQ(server->count(), 2);
    ASSERT_TRUE(read.failure.has_value());
    EXPECT_FALSE(read.failure->answerLost) << "a read has no outcome to lose";

    // Port 9 of loopback: nothing listens there, every connection is refused.
    Outcome refused;
    manager->POST(
        "http://127.0.0.1:9/postman/withdraw", QJsonObject{},
        [&](const QJsonValue&) { ++refused.successes; },
        [&](const NetError& e) { refused.failure = e; });
    ASSERT_TRUE(waitFor([&] { return refused.ended(); }));
    ASSERT_TRUE(refused.failure.has_value());
    EXPECT_FALSE(refused.failure->answerLost);
    EXPECT_FALSE(refused.failure->outcomeUnknown());
}
