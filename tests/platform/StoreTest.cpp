#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>

#include "platform/notify/NotificationCenter.h"
#include "platform/store/CookieStore.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/UserDefaults.h"
#include "support/AppTestEnv.h"

using platform::CookieStore;
using platform::UserDefaults;

class StoreTest : public AppTestEnv {};

TEST_F(StoreTest, DefaultsSurviveARestartAndStayOwnerOnly) {
    auto& d = UserDefaults::standard();
    d.setObject("phone", "13800000000");
    d.setObject("empty", QString(""));
    d.setObject("blob", QByteArray("\x00\x01\x02", 3));
    d.setObject("list", QVariantList{QByteArray("a"), QByteArray("b")});
    d.reload();
    EXPECT_EQ(d.stringForKey("phone"), "13800000000");
    EXPECT_FALSE(d.stringForKey("empty").isNull());
    EXPECT_TRUE(d.stringForKey("empty").isEmpty());
    EXPECT_TRUE(d.stringForKey("missing").isNull());
    EXPECT_EQ(d.dataForKey("blob"), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(d.arrayForKey("list").size(), 2);
    const auto perms = QFileInfo(d.filePath()).permissions();
    EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner));
    EXPECT_FALSE(perms.testFlag(QFileDevice::ReadGroup));
    EXPECT_FALSE(perms.testFlag(QFileDevice::ReadOther));
    d.removeObjectForKey("phone");
    d.reload();
    EXPECT_FALSE(d.contains("phone"));
}

TEST_F(StoreTest, DamagedDefaultsFileReadsAsEmpty) {
    const QList<QByteArray> damaged = {QByteArray(), QByteArray("garbage"),
                                       QByteArray("\x43\x55\x44\x31\xff\xff\xff\xff", 8)};
    for (const QByteArray& bytes : damaged) {
        ASSERT_TRUE(platform::DataDirectory::writeFile(UserDefaults::standard().filePath(), bytes));
        UserDefaults::standard().reload();
        EXPECT_FALSE(UserDefaults::standard().contains("phone"));
    }
}

TEST_F(StoreTest, CookiesWithExpiryPersistSessionCookiesDoNot) {
    auto& store = CookieStore::shared();
    QNetworkCookie session("JSESSIONID", "abc");
    session.setDomain("127.0.0.1");
    session.setPath("/");
    QNetworkCookie lasting("rememberMe", "yes");
    lasting.setDomain("127.0.0.1");
    lasting.setPath("/");
    lasting.setExpirationDate(clock->now().addDays(30));
    store.setCookie(session);
    store.setCookie(lasting);
    EXPECT_EQ(store.cookies().size(), 2);
    EXPECT_EQ(store.cookiesForUrl(QUrl("http://127.0.0.1:8080/login")).size(), 2);
    EXPECT_TRUE(store.cookiesForUrl(QUrl("http://10.0.0.1/login")).isEmpty());

    store.reload();  // a new process
    ASSERT_EQ(store.cookies().size(), 1);
    EXPECT_EQ(store.cookies().first().name(), "rememberMe");
}

TEST_F(StoreTest, CookiesAreReplacedAndDeletedByNameOrValue) {
    auto& store = CookieStore::shared();
    auto make = [](const char* name, const char* value, const char* path) {
        QNetworkCookie c(name, value);
        c.setDomain("127.0.0.1");
        c.setPath(path);
        return c;
    };
    store.setCookie(make("JSESSIONID", "one", "/"));
    store.setCookie(make("JSESSIONID", "two", "/"));  // same slot: replaced
    store.setCookie(make("JSESSIONID", "two", "/api"));
    store.setCookie(make("other", "two", "/"));
    EXPECT_EQ(store.cookies().size(), 3);
    EXPECT_EQ(store.deleteCookiesWithValue("two"), 3);
    store.setCookie(make("JSESSIONID", "x", "/"));
    store.setCookie(make("keep", "x", "/"));
    EXPECT_EQ(store.deleteCookiesNamed("JSESSIONID"), 1);
    ASSERT_EQ(store.cookies().size(), 1);
    EXPECT_EQ(store.cookies().first().name(), "keep");
}

TEST_F(StoreTest, NotificationsReachObserversUntilTheirOwnerGoes) {
    auto& center = platform::NotificationCenter::defaultCenter();
    QStringList got;
    auto* a = new QObject;
    QObject b;
    center.addObserver(a, "code", [&](const platform::Notification& n) {
        got << "a:" + n.userInfo.value("code").toString();
    });
    center.addObserver(&b, "code", [&](const platform::Notification&) {
        got << "b";
        delete a;  // an observer may remove another during a post
        a = nullptr;
    });
    center.post("code", {{"code", "code"}});
    EXPECT_EQ(got, QStringList({"a:code", "b"}));
    got.clear();
    center.post("code");
    EXPECT_EQ(got, QStringList({"b"}));
    center.removeObserver(&b, "code");
    center.post("code");
    EXPECT_EQ(got, QStringList({"b"}));
}
