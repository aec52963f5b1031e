// The session cookie saved after a job cancel's reply: accepted, refused or failed, the
// "JSESSIONID" of the cookie store is copied to the saved "cookie", so the next start (and
// the home screen an accepted cancel opens) signs in with the session in use.

#include "JobsTestEnv.h"
#include "core/SessionCookie.h"
#include "platform/store/UserDefaults.h"

namespace {

class JobCancelCookieTest : public JobsTestEnv {};

TEST_F(JobCancelCookieTest, EachReplyOfTheCancelSavesTheSession) {
    const struct {
        const char* what;
        int status;
        const char* body;  // null: the service's own answer (accepted)
    } cases[] = {
        {"refused", 200, R"({"state":1,"msg":"客户已确认的服务无法取消"})"},
        {"failed", 500, R"({"state":500,"msg":"服务器内部错误"})"},
        {"accepted", 0, nullptr},
    };
    const QString id = addJob({{"state", 3}});
    openDetail(id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.body) service->scriptStatus(kCancel, c.status, c.body);
        // A newer session in the store than the one saved; both known to the service.
        const QString saved = QString::fromStdString(service->signIn(providerId));
        platform::UserDefaults::standard().setObject(SessionCookie::kDefaultsKey, saved);
        const QString fresh = QString::fromStdString(service->signIn(providerId));
        SessionCookie::rebuild(fresh);
        const size_t before = count(kCancel);
        ASSERT_TRUE(tap("rightBarButtonItem"));
        ASSERT_TRUE(tap("submitButton"));
        ASSERT_TRUE(waitFor([&] { return count(kCancel) == before + 1; }));
        settle();
        EXPECT_EQ(SessionCookie::saved(), fresh);
        advance(33000);  // any warning or time-out text shown and gone
    }
    EXPECT_EQ(topClass(), "HomePageViewController");
    EXPECT_EQ(service->service().job(id.toStdString())->value("state").toInt(), -1);
}

}  // namespace
