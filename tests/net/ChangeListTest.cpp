// The list of changes: every request that changes what the service holds stands in it with
// its ending, and the request layer reports each change it sends, so that one missing from
// the list is caught as it is sent (every other test program fails on it).
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSet>

#include "core/ChangeList.h"
#include "platform/net/RequestManager.h"
#include "support/AppTestEnv.h"
#include "support/RawHttpServer.h"

using platform::RequestManager;

class ChangeListTest : public AppTestEnv {
  protected:
    void TearDown() override {
        RequestManager::setChangeObserver(nullptr);
        AppTestEnv::TearDown();
    }
};

TEST_F(ChangeListTest, EveryListedChangeSaysHowItsUnknownOutcomeEnds) {
    QSet<QString> seen;
    for (const changes::Listed& change : changes::list()) {
        const QString key = change.method + ' ' + change.path;
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(seen.contains(key)) << "listed twice";
        seen.insert(key);
        EXPECT_TRUE(change.method == "POST" || change.method == "GET");
        EXPECT_TRUE(change.path.startsWith('/') && !change.path.contains('?'));
        EXPECT_FALSE(change.screens.isEmpty());
        // A read that tells says how its reply shows the change made; the words are there
        // for when nothing tells (no read, or the read failed too).
        EXPECT_EQ(change.read.isEmpty(), change.made.isEmpty());
        EXPECT_FALSE(change.words.trimmed().isEmpty());
    }
}

// Each way of sending a change, to a listed path and to one the list does not hold: only the
// latter is reported, by method and path (without the query).
TEST_F(ChangeListTest, AChangeSentThatTheListDoesNotHoldIsReported) {
    RawHttpServer server;
    ASSERT_TRUE(server.listening());
    const QString base = server.baseUrl();
    QStringList reported;
    changes::watchSends(
        [&](const QString& method, const QString& path) { reported << method + ' ' + path; });
    auto* manager = RequestManager::jsonManager(nullptr);
    int ended = 0;
    auto ok = [&](const QJsonValue&) { ++ended; };
    auto failed = [&](const platform::NetError&) { ++ended; };
    const struct {
        const char* name;
        std::function<void()> send;
        const char* reported;  // empty: listed
    } cases[] = {
        {"listed POST",
         [&] {
             manager->POST(base + "/postman/setup", {{"work", 1}}, ok, failed);
         },
         ""},
        {"listed GET change",
         [&] { manager->GETChange(base + "/postman/business/catch?id=7", ok, failed); }, ""},
        {"listed upload",
         [&] {
             manager->POSTMultipart(base + "/img/upload", {{"path", "x", {}, {}}}, ok, failed);
         },
         ""},
        {"unlisted POST",
         [&] { manager->POST(base + "/postman/unheard", QJsonObject{}, ok, failed); },
         "POST /postman/unheard"},
        {"a read sent as a change",
         [&] { manager->GETChange(base + "/profile?id=1&type=2", ok, failed); }, "GET /profile"},
        {"listed path, other method",
         [&] { manager->POST(base + "/refer/phone", QJsonObject{}, ok, failed); },
         "POST /refer/phone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        ended = 0;
        c.send();
        ASSERT_TRUE(waitFor([&] { return ended == 1; }));
        EXPECT_EQ(reported, *c.reported ? QStringList{c.reported} : QStringList{});
    }
    // A read is no change: nothing is reported.
    reported.clear();
    ended = 0;
    manager->GET(base + "/postman/unheard", ok, failed);
    ASSERT_TRUE(waitFor([&] { return ended == 1; }));
    EXPECT_TRUE(reported.isEmpty());
    delete manager;
}
