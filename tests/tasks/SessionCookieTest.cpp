// The session cookie saved after the task screens' replies: every reply of the task frame's
// cancel, receiver-code and delivery requests and of the batch screen's receiver-code and
// receipt requests, accepted, refused or failed, copies the "JSESSIONID" of the cookie
// store to the saved "cookie", so the next start signs in with the session in use.

#include <QLineEdit>
#include <functional>
#include <vector>

#include "BatchScreenEnv.h"
#include "core/SessionCookie.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/WorkDetailsViewController.h"

namespace {

class SessionCookieTest : public BatchScreenEnv {
  protected:
    // A new session of the courier in the cookie store, while "cookie" still holds an older
    // one (both known to the service); returns the new one.
    QString renewSession() {
        platform::UserDefaults::standard().setObject(
            SessionCookie::kDefaultsKey, QString::fromStdString(service->signIn(courierId)));
        const QString fresh = QString::fromStdString(service->signIn(courierId));
        SessionCookie::rebuild(fresh);
        return fresh;
    }

    // One request of a screen with its reply scripted (or the service's own when `body` is
    // null); `act` sends it, `after` moves on until the screen takes input again.
    struct Reply {
        const char* what;
        const char* path;
        int status;
        const char* body;
        std::function<void()> act;
        std::function<void()> after;
    };
    void expectEachReplySavesTheSession(const std::vector<Reply>& replies) {
        for (const Reply& r : replies) {
            SCOPED_TRACE(r.what);
            if (r.body) service->scriptStatus(r.path, r.status, r.body);
            const QString fresh = renewSession();
            const size_t before = service->requestsTo(r.path).size();
            r.act();
            ASSERT_TRUE(waitSent(r.path, before + 1));
            settle();
            EXPECT_EQ(SessionCookie::saved(), fresh);
            if (r.after) r.after();
        }
    }
    void typeCode(QLineEdit* field, const QString& code) {
        field->clear();
        ASSERT_TRUE(platform::ui::WidgetTree::typeText(field, code));
    }
};

const char* const kRefused = R"({"state":1,"result":false,"msg":"稍后再试"})";
const char* const kDown = R"({"state":500,"msg":"服务器内部错误"})";

TEST_F(SessionCookieTest, EachReplyOfTheTaskFramesCancelSavesTheSession) {
    // On an order not yet picked up; accepted last (it opens a home screen).
    grabOrder();
    openTask();
    auto cancel = [&] {
        ASSERT_TRUE(tap("rightBarButtonItem"));
        ASSERT_TRUE(tap("submitButton"));
    };
    auto watchdogOut = [&] { advance(33000); };  // the time-out text shown and gone
    expectEachReplySavesTheSession({
        {"cancel refused", "/postman/order/cancel", 200, kRefused, cancel, [&] { advance(2000); }},
        {"cancel failed", "/postman/order/cancel", 500, kDown, cancel, watchdogOut},
        {"cancel accepted", "/postman/order/cancel", 0, nullptr, cancel, nullptr},
    });
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() != frame; }));
}

TEST_F(SessionCookieTest, EachReplyOfTheTaskFramesCodeAndDeliverySavesTheSession) {
    // On an order on its way to the receiver.
    const QJsonObject order = grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
    openTask();
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    auto watchdogOut = [&] { advance(33000); };  // the time-out text shown and gone
    auto askCode = [&] { ASSERT_TRUE(tap("getCodeButton")); };
    auto deliver = [&](const QString& code) {
        return [this, code] {
            typeCode(frame->getVerificationCodeTextField, code);
            ASSERT_TRUE(tap("certainButton"));
        };
    };
    expectEachReplySavesTheSession({
        {"code failed", "/code", 500, kDown, askCode, watchdogOut},
        {"code refused", "/code", 200, kRefused, askCode, [&] { advance(1000); }},
        {"code sent", "/code", 0, nullptr, askCode, [&] { advance(1000); }},
        {"delivery refused", "/postman/order/sendto", 200, kRefused, deliver("000000"),
         [&] { advance(1000); }},
        {"delivery failed", "/postman/order/sendto", 500, kDown, deliver("000000"), nullptr},
    });
    const std::string code = service->codeFor(order.value("phone").toString().toStdString(), 1);
    expectEachReplySavesTheSession({
        {"delivery accepted", "/postman/order/sendto", 0, nullptr,
         deliver(QString::fromStdString(code)), nullptr},
    });
    ASSERT_TRUE(waitFor([&] { return title() == "继续接单"; }));
}

TEST_F(SessionCookieTest, EachReplyOfTheBatchScreensCodeAndReceiptSavesTheSession) {
    const QJsonObject held = holdBatch(2, 1, 4, 4);
    openBatch(held.value("id").toString(), 4);
    ASSERT_TRUE(tapInRow(0, "batchOrderSureButton"));
    auto askCode = [&] { ASSERT_TRUE(tap("batchGetCodeButton")); };
    auto confirm = [&](const QString& code) {
        return [this, code] {
            typeCode(batch->batchGetCodeTextField, code);
            ASSERT_TRUE(tap("batchMaskingSureButton"));
        };
    };
    auto toastGone = [&] { advance(1000); };
    expectEachReplySavesTheSession({
        {"code failed", "/code", 500, kDown, askCode, nullptr},
        {"code refused", "/code", 200, kRefused, askCode, toastGone},
        {"code sent", "/code", 0, nullptr, askCode, toastGone},
        {"receipt refused", "/postman/order/sendto", 200, kRefused, confirm("000000"), toastGone},
        {"receipt failed", "/postman/order/sendto", 500, kDown, confirm("000000"), nullptr},
    });
    const std::string code = service->codeFor(memberPhone(held, 0).toStdString(), 1);
    expectEachReplySavesTheSession({
        {"receipt accepted", "/postman/order/sendto", 0, nullptr,
         confirm(QString::fromStdString(code)), nullptr},
    });
    EXPECT_EQ(service->service().order(memberId(held, 0).toStdString())->value("state").toInt(), 5);
}

}  // namespace
