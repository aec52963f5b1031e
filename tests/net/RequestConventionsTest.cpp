#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkCookie>
#include <QPointer>
#include <QThread>
#include <functional>
#include <optional>

#include "core/RequestScreen.h"
#include "platform/ui/AlertController.h"
#include "core/SessionCookie.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/net/Session.h"
#include "platform/settings/Settings.h"
#include "platform/store/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Label.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

using platform::NetError;
using platform::RequestManager;

namespace {

// A screen that runs one guarded request the way the screens of the app do.
class ProbeScreen : public RequestScreen {
  public:
    QString url;
    int successes = 0, failures = 0;
    // `guarded`: the request starts its own watchdog, as most screens' requests do.
    void send(bool guarded = true) {
        if (guarded) {
            showProgress();
            countDownTime(30);
        }
        lazyManager(manager_)->GET(
            url,
            [this](const QJsonValue& reply) {
                ++successes;
                hideProgress();
                stopWatchdog();
                if (!isSuccess(reply)) showWarning(messageOf(reply));
                SessionCookie::copyToDefaults();
            },
            [this](const NetError& error) {
                ++failures;
                lastError = error;
                requestFailed(error);
            });
    }
    NetError lastError;

  protected:
    void viewDidLoad() override { setWarningView(); }

  private:
    platform::RequestManager* manager_ = nullptr;
};

}  // namespace

class RequestConventionsTest : public AppTestEnv {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        service = std::make_unique<LocalServiceFixture>();
        platform::Settings::shared().set("apiBase", QString::fromStdString(service->baseUrl()));
        window = new platform::ui::PhoneWindow();
        screen = new ProbeScreen();
        window->setRootViewController(new platform::ui::NavigationController(screen));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        delete window;
        service.reset();
        AppTestEnv::TearDown();
    }
    QString base() const { return QString::fromStdString(service->baseUrl()); }
    QString warningText() const { return screen->warningView()->label()->text(); }
    bool warningShown() const { return screen->warningView()->isAnimating(); }

    std::unique_ptr<LocalServiceFixture> service;
    platform::ui::PhoneWindow* window = nullptr;
    ProbeScreen* screen = nullptr;
};

TEST_F(RequestConventionsTest, RepliesAreAcceptedOnlyWithJsonStatusAndBody) {
    struct Case {
        int status;
        const char* contentType;
        const char* body;
        bool accepted;
    };
    const Case cases[] = {
        {200, "application/json", R"({"state":0})", true},
        {201, "text/json; charset=utf-8", R"([1,2])", true},
        {299, "text/javascript", R"({"state":5,"msg":"x"})", true},
        {200, "text/html", R"({"state":0})", false},
        {200, "application/json", "not json", false},
        {200, "application/json", "", false},
        {200, "application/json", "42", false},
        {300, "application/json", R"({"state":0})", false},
        {404, "application/json", R"({"state":0})", false},
        {500, "application/json", R"({"state":0})", false},
    };
    RequestManager* manager = RequestManager::jsonManager(screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.status).arg(c.contentType, c.body).toStdString());
        service->script("/probe", {c.status, c.contentType, c.body, 0, false, true});
        int ok = 0, failed = 0;
        manager->GET(
            base() + "/probe", [&](const QJsonValue&) { ++ok; },
            [&](const NetError&) { ++failed; });
        ASSERT_TRUE(waitFor([&] { return ok + failed == 1; }));
        EXPECT_EQ(ok == 1, c.accepted);
    }
}

TEST_F(RequestConventionsTest, RequestsCarryDefaultHeadersAndJsonBodies) {
    platform::Settings::shared().set("languages", "zh-Hans-CN,en,fr,de,ja,ko,it");
    RequestManager* manager = RequestManager::jsonManager(screen);
    bool done = false;
    manager->POST(
        base() + "/postman/pushid", QJsonObject{{"pushId", "abc"}, {"n", 0}},
        [&](const QJsonValue&) { done = true; }, [&](const NetError&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    const auto requests = service->requestsTo("/postman/pushid");
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests.front();
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Accept-Language"),
              "zh-Hans-CN;q=1, en;q=0.9, fr;q=0.8, de;q=0.7, ja;q=0.6, ko;q=0.5");
    const QString ua = QString::fromStdString(r.header("User-Agent"));
    EXPECT_TRUE(QRegularExpression(R"(^[^/]+/[^ ]+ \([^;]+; iOS [^;]+; Scale/\d\.\d\d\)$)")
                    .match(ua)
                    .hasMatch())
        << ua.toStdString();
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
    EXPECT_EQ(body.value("pushId").toString(), "abc");
    EXPECT_TRUE(body.contains("n"));

    // A GET to the API carries the same headers, "Content-Type" included.
    done = false;
    manager->GET(
        base() + "/profile?id=1&type=2", [&](const QJsonValue&) { done = true; },
        [&](const NetError&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_EQ(service->requestsTo("/profile").size(), 1u);
    const auto get = service->requestsTo("/profile").front();
    EXPECT_EQ(get.header("Content-Type"), "application/json");
    EXPECT_EQ(get.header("Accept-Language"), r.header("Accept-Language"));
    EXPECT_EQ(get.header("User-Agent"), r.header("User-Agent"));
}

TEST_F(RequestConventionsTest, QueryValuesArePercentEncoded) {
    EXPECT_EQ(platform::urlValue("138&type=9"), "138%26type%3D9");
    EXPECT_EQ(platform::urlValue(QString()), "(null)");
    EXPECT_EQ(platform::urlValue(""), "");
    RequestManager* manager = RequestManager::jsonManager(screen);
    bool done = false;
    manager->GET(
        base() + "/code?phone=" + platform::urlValue("138 00&x=1") + "&type=0",
        [&](const QJsonValue&) { done = true; }, [&](const NetError&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_EQ(service->requestsTo("/code").size(), 1u);
    EXPECT_EQ(service->requestsTo("/code").front().target, "/code?phone=138%2000%26x%3D1&type=0");
}

// A refusal shows its message; one without words shows "数据请求失败", never an empty warning.
TEST_F(RequestConventionsTest, StateNotZeroShowsItsMessage) {
    const struct {
        const char* reply;
        const char* warning;
    } cases[] = {
        {R"({"state":5,"msg":"账号异常"})", "账号异常"},
        {R"({"state":5})", "数据请求失败"},
        {R"({"state":5,"msg":" "})", "数据请求失败"},
        {R"({"msg":""})", "数据请求失败"},
        {"[]", "数据请求失败"},
    };
    screen->url = base() + "/probe";
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        service->scriptJson("/probe", c.reply);
        screen->send();
        ASSERT_TRUE(waitFor([&] { return screen->successes == sent + 1; }));
        ++sent;
        EXPECT_EQ(warningText(), QString::fromUtf8(c.warning));
        EXPECT_TRUE(warningShown());
        EXPECT_FALSE(screen->watchdog().isRunning());
        EXPECT_FALSE(platform::ui::ProgressHUD::isShown(screen->view()));
        advance(2000);
        EXPECT_FALSE(warningShown());
    }
    // A toast with nothing to say says the same.
    screen->toast(QString());
    const auto toasts = platform::ui::AlertController::presentedAlerts(window);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first()->title(), "数据请求失败");
}

// A failure answered at once ends the overlay and the watchdog at once: the time-out text is
// only for a request that ran out of time, and then it shows once.
TEST_F(RequestConventionsTest, AnEarlyFailureEndsTheWatchdogAndOnlyATimeOutShowsItsText) {
    service->script("/probe", {500, "application/json", "{}", 0, false, true});
    screen->url = base() + "/probe";
    screen->send();
    ASSERT_TRUE(waitFor([&] { return screen->failures == 1; }));
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(screen->view()));
    EXPECT_FALSE(screen->watchdog().isRunning());
    advance(30000);
    EXPECT_FALSE(warningShown());
    EXPECT_NE(warningText(), "请求超时，请检查网络");

    service->scriptNoAnswer("/probe");
    screen->send();
    ASSERT_TRUE(waitFor([&] { return service->requestsTo("/probe").size() == 2; }));
    advance(RequestManager::kTimeoutMs - 1);
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(screen->view()));
    advance(1);
    ASSERT_TRUE(waitFor([&] { return screen->failures == 2; }));
    EXPECT_TRUE(screen->lastError.timedOut);
    EXPECT_TRUE(warningShown());
    EXPECT_EQ(warningText(), "请求超时，请检查网络");
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(screen->view()));
    EXPECT_FALSE(screen->watchdog().isRunning());
}

// A success that comes after the watchdog's time-out text is handled as usual, while its
// request still runs: here the watchdog was started before the request was sent, as for a
// request that follows another under the same watchdog. A reply that would come after the
// request's own time finds the request ended: its failure routine ran, and nothing of the
// reply arrives.
TEST_F(RequestConventionsTest, LateSuccessAfterTheTimeOutIsHandled) {
    service->scriptHeld("/probe", R"({"state":0})");
    screen->url = base() + "/probe";
    screen->showProgress();
    screen->countDownTime(30);
    advance(5000);
    screen->send(false);
    ASSERT_TRUE(waitFor([&] { return service->requestsTo("/probe").size() == 1; }));
    advance(25000);
    EXPECT_EQ(warningText(), "请求超时，请检查网络");
    EXPECT_EQ(screen->successes, 0);
    service->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return screen->successes == 1; }));
    EXPECT_FALSE(screen->watchdog().isRunning());
    EXPECT_EQ(screen->failures, 0);

    service->scriptHeld("/probe", R"({"state":0})");
    screen->send();
    ASSERT_TRUE(waitFor([&] { return service->requestsTo("/probe").size() == 2; }));
    advance(RequestManager::kTimeoutMs);
    EXPECT_EQ(screen->failures, 1);
    EXPECT_TRUE(screen->lastError.timedOut);
    EXPECT_EQ(warningText(), "请求超时，请检查网络");
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(screen->view()));
    service->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return nothingInFlight(); }));
    processEvents();
    EXPECT_EQ(screen->successes, 1) << "the reply of an ended request reaches nobody";
}

// Every request ends: one the server never answers is given up on the app's clock after its
// time (a JSON request the watchdog's 30 s, an upload 60 s) by the managers as the screens
// make them; its failure routine runs with timedOut set and the failure is logged. A request
// answered leaves no timer behind to wake the app.
TEST_F(RequestConventionsTest, EveryRequestEndsOnTheAppsClock) {
    using Send =
        std::function<void(RequestManager*, RequestManager::Success, RequestManager::Failure)>;
    const QString url = base() + "/probe";
    const QString upload = base() + "/img/upload";
    const QList<platform::FormPart> parts{
        {"path", "410100", QString(), QString()},
        {"file", QByteArray(64, 'x'), "a.png", "image/png"},
    };
    const struct {
        const char* name;
        std::string path;
        qint64 bound;
        Send send;
        const char* logged;
    } cases[] = {
        {"GET", "/probe", RequestManager::kTimeoutMs,
         [&](RequestManager* m, auto ok, auto failed) { m->GET(url, ok, failed); },
         "GET /probe failed: timed out"},
        {"POST", "/probe", RequestManager::kTimeoutMs,
         [&](RequestManager* m, auto ok, auto failed) {
             m->POST(url, QJsonObject{{"id", "1"}}, ok, failed);
         },
         "POST /probe failed: timed out"},
        {"multipart upload", "/img/upload", RequestManager::kUploadTimeoutMs,
         [&](RequestManager* m, auto ok, auto failed) {
             m->POSTMultipart(upload, parts, ok, failed);
         },
         "POST /img/upload failed: timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestManager* manager = RequestManager::jsonManager(screen);
        int successes = 0;
        std::optional<NetError> failure;
        auto ok = [&](const QJsonValue&) { ++successes; };
        auto failed = [&](const NetError& error) { failure = error; };

        const int timers = clock->pendingCount();
        service->scriptJson(c.path, R"({"state":0})");
        c.send(manager, ok, failed);
        ASSERT_TRUE(waitFor([&] { return successes == 1; }));
        processEvents();
        EXPECT_EQ(clock->pendingCount(), timers) << "an answered request leaves no timer";

        service->scriptNoAnswer(c.path);
        const size_t sent = service->requestsTo(c.path).size();
        c.send(manager, ok, failed);
        ASSERT_TRUE(waitFor([&] { return service->requestsTo(c.path).size() > sent; }));
        advance(c.bound - 1);
        EXPECT_FALSE(failure.has_value());
        EXPECT_EQ(manager->inFlight(), 1);
        advance(1);
        ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
        EXPECT_TRUE(failure->timedOut);
        EXPECT_EQ(failure->httpStatus, 0);
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(manager->inFlight(), 0);
        EXPECT_EQ(clock->pendingCount(), timers);
        EXPECT_TRUE(platform::Log::captured().contains(QLatin1String(c.logged)))
            << platform::Log::captured().join('\n').toStdString();
        platform::Log::startCapture();
        delete manager;
    }

    // A POST outlives its manager (what it sends is the courier's doing): it too ends.
    service->scriptNoAnswer("/probe");
    auto* gone = RequestManager::jsonManager(nullptr);
    gone->POST(url, QJsonObject{}, nullptr, nullptr);
    ASSERT_TRUE(waitFor([&] { return RequestManager::allInFlight() == 1; }));
    delete gone;
    advance(RequestManager::kTimeoutMs);
    ASSERT_TRUE(waitFor([] { return RequestManager::allInFlight() == 0; }));
}

TEST_F(RequestConventionsTest, StartingTheWatchdogAgainRestartsTheCount) {
    screen->countDownTime(30);
    advance(20000);
    screen->countDownTime(30);
    advance(20000);
    EXPECT_EQ(screen->watchdog().secondsCountDown1, 10);
    advance(10000);
    EXPECT_EQ(warningText(), "请求超时，请检查网络");
    EXPECT_FALSE(screen->watchdog().isRunning());
}

TEST_F(RequestConventionsTest, UploadSendsPathThenFilePartsInOrder) {
    RequestManager* manager = RequestManager::jsonManager(screen);
    QList<platform::FormPart> parts{{"path", "410100/icon/user", QString(), QString()}};
    for (int i = 0; i < 3; ++i)
        parts.append({QString("file%1").arg(i), QByteArray(10 + i, 'x'),
                      QString("2026-12-14 10:00:00_%1.png").arg(i), "image/png"});
    QJsonValue reply;
    bool done = false;
    manager->POSTMultipart(
        base() + "/img/upload", parts,
        [&](const QJsonValue& r) {
            reply = r;
            done = true;
        },
        [&](const NetError&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    const auto uploads = service->requestsTo("/img/upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads.front().form.at("path"), "410100/icon/user");
    ASSERT_EQ(uploads.front().files.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(uploads.front().files[i].name, QString("file%1").arg(i).toStdString());
        EXPECT_EQ(uploads.front().files[i].contentType, "image/png");
        EXPECT_EQ(uploads.front().files[i].size, std::size_t(10 + i));
    }
}

TEST_F(RequestConventionsTest, SessionCookieIsCopiedAndRebuilt) {
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_FALSE(SessionCookie::copyToDefaults());
    EXPECT_TRUE(defaults.stringForKey("cookie").isNull());

    service->scriptJson("/probe", R"({"state":0})");
    screen->url = base() + "/code?phone=13800000000&type=0";
    screen->send();
    ASSERT_TRUE(waitFor([&] { return screen->successes == 1; }));
    const QString issued = defaults.stringForKey("cookie");
    ASSERT_FALSE(issued.isEmpty());
    EXPECT_FALSE(platform::Log::captured().join('\n').contains(issued));

    // A new process: the session cookie is gone, the saved value is not.
    platform::CookieStore::shared().reload();
    EXPECT_TRUE(platform::CookieStore::shared().cookies().isEmpty());
    SessionCookie::rebuild(SessionCookie::saved());
    const auto cookies = platform::CookieStore::shared().cookiesForUrl(QUrl(base() + "/login"));
    ASSERT_EQ(cookies.size(), 1);
    EXPECT_EQ(cookies.first().name(), "JSESSIONID");
    EXPECT_EQ(QString::fromUtf8(cookies.first().value()), issued);
    EXPECT_TRUE(cookies.first().isSessionCookie());

    // The rebuilt cookie goes out with the next request.
    RequestManager* manager = RequestManager::jsonManager(screen);
    bool done = false;
    manager->GET(
        base() + "/probe", [&](const QJsonValue&) { done = true; },
        [&](const NetError&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_NE(service->requestsTo("/probe").back().header("Cookie").find(issued.toStdString()),
              std::string::npos);
}

TEST_F(RequestConventionsTest, LargeRepliesArriveParsedOnTheMainThread) {
    QByteArray big = R"({"state":0,"orders":[)";
    for (int i = 0; i < 8000; ++i)
        big += QByteArray(i ? "," : "") + R"({"id":")" + QByteArray::number(i) +
               R"(","remark":"备注备注备注备注"})";
    big += "]}";
    ASSERT_GT(big.size(), RequestManager::kParseOffThreadBytes);
    service->scriptJson("/big", big.toStdString());
    RequestManager* manager = RequestManager::jsonManager(screen);
    QJsonValue reply;
    bool done = false, onMain = false;
    manager->GET(
        base() + "/big",
        [&](const QJsonValue& r) {
            reply = r;
            done = true;
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        },
        [&](const NetError&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(reply.toObject().value("orders").toArray().size(), 8000);
    EXPECT_EQ(manager->inFlight(), 0);
}

// The log writes a reply from its parsed value, then cuts it: a secret that the cut would
// halve never reaches the log, nor any digit of a customer's phone number; the keys and the
// state do.
TEST_F(RequestConventionsTest, RepliesAreMaskedBeforeTheLogCutsThem) {
    const QByteArray secret = "S3CR3T-" + QByteArray(64, 'Z');
    for (int shift : {-40, -8, 0, 8}) {
        SCOPED_TRACE(shift);
        // The secret's value starts just before the log's cut (4096 characters).
        const QByteArray head = R"({"userPhone":"13812345678","pad":")";
        const QByteArray tail = R"(","sessionId":")";
        const int padding = int(RequestManager::kLoggedReplyChars) - 40 + shift - int(head.size()) -
                            int(tail.size()) - 20;
        const QByteArray body = head + QByteArray(padding, 'p') + tail + secret + R"(","state":0})";
        service->scriptJson("/probe", body.toStdString());
        platform::Log::startCapture();
        bool done = false;
        RequestManager::jsonManager(screen)->GET(
            base() + "/probe", [&](const QJsonValue&) { done = true; },
            [&](const NetError&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        const QString log = platform::Log::captured().join('\n');
        EXPECT_TRUE(log.contains("/probe -> 200")) << "the reply is logged";
        EXPECT_FALSE(log.contains("S3CR3T")) << log.right(200).toStdString();
        EXPECT_FALSE(log.contains("5678"));
        EXPECT_TRUE(log.contains(R"("userPhone":<text, 11>)")) << log.toStdString();
        EXPECT_TRUE(log.contains(R"("sessionId":<text, 71>)"));
        EXPECT_TRUE(log.contains(R"("state":0)"));
    }
}

// A reply larger than 64 MB is refused: the failure routine runs, never the success one.
TEST_F(RequestConventionsTest, RepliesOver64MegabytesAreRefused) {
    std::string huge = R"({"state":0,"pad":")";
    huge.append(size_t(RequestManager::kMaxReplyBytes) + 1024, 'x');
    huge += R"("})";
    service->scriptJson("/huge", huge);
    huge = std::string();
    int ok = 0;
    NetError error;
    bool failed = false;
    RequestManager* manager = RequestManager::jsonManager(screen);
    // Uncompressed, so the local service does not spend its time compressing 64 MB.
    manager->setRequestHeader("Accept-Encoding", "identity");
    manager->GET(
        base() + "/huge", [&](const QJsonValue&) { ++ok; },
        [&](const NetError& e) {
            error = e;
            failed = true;
        });
    ASSERT_TRUE(waitFor([&] { return failed || ok > 0; }));
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(error.text.contains("larger than")) << error.text.toStdString();
    EXPECT_EQ(manager->inFlight(), 0);
}

// The end of a session ends what it started: the replies to its requests reach no routine
// (logged as dropped), the screen held beneath a fresh screen for its request is let go, one
// that kept itself alive out of its stack for its replies goes, and the overlays and
// watchdogs of its requests end without a time-out text. What is sent after the end belongs
// to the next session and is handled.
TEST_F(RequestConventionsTest, TheEndOfASessionTakesItsRepliesScreensAndWatchdogs) {
    auto* nav = qobject_cast<platform::ui::NavigationController*>(window->rootViewController());
    ASSERT_TRUE(nav);
    for (const char* path : {"/held/root", "/held/beneath", "/held/kept"})
        service->scriptHeld(path, R"({"state":0})");
    const auto send = [&](ProbeScreen* probe, const char* path) {
        probe->url = base() + path;
        probe->send();
    };
    send(screen, "/held/root");
    auto* beneath = new ProbeScreen;
    nav->pushViewController(beneath, false);
    send(beneath, "/held/beneath");
    // Kept alive out of the stack for its replies, as the errand application's photo screen is.
    auto* kept = new ProbeScreen;
    nav->pushViewController(kept, false);
    send(kept, "/held/kept");
    nav->popViewControllerAnimated(false);
    kept->setParent(nullptr);
    // A fresh screen lets go of those beneath but the root and the held one.
    nav->pushViewControllerReleasingBelow(new ProbeScreen, false);
    processEvents();
    QPointer<ProbeScreen> heldGuard(beneath), keptGuard(kept);
    ASSERT_TRUE(nav->viewControllers().contains(beneath));
    ASSERT_FALSE(keptGuard.isNull());
    ASSERT_TRUE(waitFor([&] {
        return service->requestsTo("/held/kept").size() == 1 &&
               service->requestsTo("/held/root").size() == 1 &&
               service->requestsTo("/held/beneath").size() == 1;
    }));

    platform::Session::shared().end("test");
    processEvents();
    EXPECT_TRUE(heldGuard.isNull()) << "the screen held for its request stayed";
    EXPECT_TRUE(keptGuard.isNull()) << "the screen kept for its replies stayed";
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_FALSE(screen->watchdog().isRunning());
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(screen->view()));

    for (int i = 0; i < 3; ++i) service->releaseHeld();
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_EQ(screen->successes, 0);
    EXPECT_EQ(screen->failures, 0);
    EXPECT_EQ(platform::Log::captured()
                  .filter("GET /held/root reply dropped: sent in a session that has ended")
                  .size(),
              1);
    advance(60000);
    EXPECT_NE(warningText(), "请求超时，请检查网络");

    service->scriptJson("/probe", R"({"state":0})");
    send(screen, "/probe");
    ASSERT_TRUE(waitFor([&] { return screen->successes == 1; }));
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(screen->view()));
}
