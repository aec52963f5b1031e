/*
 * Tests the stores the app keeps on disk. Defaults must come back after a reload and stay
 * owner-only, and a damaged defaults file must read as empty. Cookies are kept only when they
 * carry an expiry, and a cookie with the same name and path replaces the earlier one. Observers
 * get notifications until their owner is deleted. On a full disk a write must fail and leave the
 * old file in place. A change made just before going to the background, or just before main
 * returns, must already be on disk. FullFileSystem makes the full disk, either with a tiny tmpfs
 * or with a zero file-size limit.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "platform/app/Application.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/store/CookieStore.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/UserDefaults.h"
#include "support/AppTestEnv.h"
#include "support/DefaultsFile.h"

using platform::CookieStore;
using platform::UserDefaults;

class StoreTest : public AppTestEnv {};

TEST_F(StoreTest, DefaultsSurviveARestartAndStayOwnerOnly) {
    auto& d = UserDefaults::standard();
    d.setObject("phone", "13800000000");
    // An empty string is kept apart from a missing key: after the reload it comes back non-null,
    // while "missing" comes back null.
    d.setObject("empty", QString(""));
    d.setObject("blob", QByteArray("\x00\x01\x02", 3));
    d.setObject("list", QVariantList{QByteArray("a"), QByteArray("b")});
    // reload rereads the file, so the checks below see what reached the disk, not only what is
    // held in memory.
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
    // An empty file, plain text and a short byte string: each must reload as an empty store and
    // not as an error.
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
    // The expiry comes from the test clock, so it lies 30 days past the virtual now and the cookie
    // counts as lasting.
    lasting.setExpirationDate(clock->now().addDays(30));
    store.setCookie(session);
    store.setCookie(lasting);
    EXPECT_EQ(store.cookies().size(), 2);
    // Cookies match by host, so port 8080 still matches; another host gets none.
    EXPECT_EQ(store.cookiesForUrl(QUrl("http://127.0.0.1:8080/login")).size(), 2);
    EXPECT_TRUE(store.cookiesForUrl(QUrl("http://10.0.0.1/login")).isEmpty());

    // A cookie without an expiry is a session cookie and is dropped on reload; only rememberMe is
    // read back.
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
    // Same name, domain and path, so the cookie is replaced. The "/api" copy and "other" are
    // separate entries: that gives 3, all with value "two", so 3 are deleted.
    store.setCookie(make("JSESSIONID", "two", "/"));  // same slot: replaced
    store.setCookie(make("JSESSIONID", "two", "/api"));
    store.setCookie(make("other", "two", "/"));
    EXPECT_EQ(store.cookies().size(), 3);
    EXPECT_EQ(store.deleteCookiesWithValue("two"), 3);
    store.setCookie(make("JSESSIONID", "x", "/"));
    store.setCookie(make("keep", "x", "/"));
    // Only the JSESSIONID at "/" exists by now, so the count is 1 and "keep" stays.
    EXPECT_EQ(store.deleteCookiesNamed("JSESSIONID"), 1);
    ASSERT_EQ(store.cookies().size(), 1);
    EXPECT_EQ(store.cookies().first().name(), "keep");
}

TEST_F(StoreTest, NotificationsReachObserversUntilTheirOwnerGoes) {
    auto& center = platform::NotificationCenter::defaultCenter();
    QStringList got;
    // a lives on the heap so that b's callback can delete it in the middle of a post. It is added
    // first, and the expected order has it run before b.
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
    // First post: a, then b, which deletes a. Second post: only b. After b is removed, the third
    // post adds nothing, so got stays {"b"}.
    center.post("code", {{"code", "code"}});
    EXPECT_EQ(got, QStringList({"a:code", "b"}));
    got.clear();
    center.post("code");
    EXPECT_EQ(got, QStringList({"b"}));
    center.removeObserver(&b, "code");
    center.post("code");
    EXPECT_EQ(got, QStringList({"b"}));
}

namespace {

// A small file system that is full: a tmpfs of 64 KiB mounted for the test and filled up
// (as root, as CI runs). Where mounting is not allowed, the process's file size limit is
// set to 0 instead, so every write fails as on a full disk.
class FullFileSystem {
  public:
    FullFileSystem() {
        EXPECT_TRUE(dir_.isValid());
        const QByteArray path = QFile::encodeName(dir_.path());
        // Mounting needs privilege. mounted_ records whether it worked, and fill() falls back to
        // the file-size limit when it did not.
        mounted_ = ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
    }
    ~FullFileSystem() {
        // MNT_DETACH unmounts lazily, so a file still open on the disk does not stop the unmount.
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
        if (limited_) ::setrlimit(RLIMIT_FSIZE, &saved_);
    }
    QString path() const { return dir_.path(); }
    // Fills what is left: no further byte can be written.
    void fill() {
        if (!mounted_) {
            // By default, going past RLIMIT_FSIZE sends SIGXFSZ, which kills the process. Ignored,
            // the write fails with an error instead.
            std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &saved_);
            rlimit none = saved_;
            none.rlim_cur = 0;
            limited_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
            ASSERT_TRUE(limited_);
            return;
        }
        QFile filler(dir_.path() + "/filler");
        // Unbuffered so that each write reaches the file system and a short write shows up at
        // once.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        // Whole 4 KiB blocks until one falls short, then single bytes, so that not even one byte
        // of space is left.
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit saved_{};
};

}  // namespace

// On a full disk a write fails, says so, and keeps the file it would have replaced: the
// defaults (on their writer thread) and any other file of the data directory.
TEST_F(StoreTest, AWriteToAFullDiskFailsAndKeepsTheOldFile) {
    FullFileSystem disk;
    // The data directory moves onto the small disk before the reload, so the defaults file is read
    // and written there.
    platform::DataDirectory::set(disk.path());
    auto& d = UserDefaults::standard();
    d.reload();
    d.setObject("phone", "13800000000");
    // This is the baseline, written while there is still room; it is what must survive later.
    ASSERT_TRUE(d.synchronize());
    const QString other = platform::DataDirectory::filePath("archive.dat");
    ASSERT_TRUE(platform::DataDirectory::writeFile(other, "good"));

    disk.fill();
    d.setObject("phone", "13900000000");
    // The 8 KiB blob makes the new defaults larger than the file already there.
    d.setObject("blob", QByteArray(8192, 'b'));
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(d.stringForKey("phone"), "13900000000") << "the change holds in memory";
    // A large and a small rewrite both fail, and "good" stays in the file.
    EXPECT_FALSE(platform::DataDirectory::writeFile(other, QByteArray(8192, 'n')));
    EXPECT_FALSE(platform::DataDirectory::writeFile(other, "new"));

    // Memory holds the second phone while the disk still holds the first.
    EXPECT_EQ(defaultsOnDisk(d.filePath()).value("phone").toString(), "13800000000");
    QFile kept(other);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "good");
    EXPECT_TRUE(platform::Log::captured().join('\n').contains("defaults: write failed"));
    EXPECT_TRUE(platform::Log::captured().join('\n').contains("the old file is kept"));
}

// A change made just before the application goes to the background is on disk when it
// is there; one made just before the process returns from main is on disk after it ends.
TEST_F(StoreTest, AChangeJustBeforeBackgroundOrExitIsOnDisk) {
    auto& d = UserDefaults::standard();
    // Fifty changes in a row; only the last one, 49, is expected on disk.
    for (int i = 0; i < 50; ++i) d.setObject("counter", i);  // coalesced as they come
    d.setObject("phone", "13800000042");
    // The file is read right after this call with no event processing in between, so the write
    // must be done when enterBackground returns.
    platform::Application::shared().enterBackground();
    EXPECT_EQ(defaultsOnDisk(d.filePath()).value("phone").toString(), "13800000042");
    EXPECT_EQ(defaultsOnDisk(d.filePath()).value("counter").toInt(), 49);
    platform::Application::shared().resetForTests();

    QTemporaryDir child;
    ASSERT_TRUE(child.isValid());
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same test binary. main handles --store-and-exit: it sets the data directory,
    // stores one default and returns at once.
    process.start(QCoreApplication::applicationFilePath(),
                  {"--store-and-exit", child.path(), "phone", "13800000043"});
    // -1 means wait with no time limit.
    ASSERT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString file = child.path() + "/defaults.dat";
    EXPECT_EQ(defaultsOnDisk(file).value("phone").toString(), "13800000043");
    // The file the child process wrote must also leave out the group and other read bits.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}
