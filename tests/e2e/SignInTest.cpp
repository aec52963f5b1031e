/*
 * Two end-to-end sign-in tests against the local service. One runs the checked-in signin.drive
 * tour from a fresh start and checks the saved phone, the screenshot count and the order of the
 * requests the service received. The other launches with a saved phone and a session the service
 * does not know, and expects the sign-in screen, a replaced cookie and a /login whose body carries
 * "mode":2.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "EndToEnd.h"
#include "platform/store/UserDefaults.h"

class SignInEndToEnd : public EndToEnd {};

TEST_F(SignInEndToEnd, FirstRunGuideThenSmsSignInReachesTheHomeScreen) {
    QFile file(QStringLiteral(COURIER_SOURCE_DIR "/tour/signin.drive"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    launch();
    const auto result = drive(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.screenshots.size(), 7);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("phone"), "13800000001");
    // The service saw the sign-in steps in their order, and the push id.
    QStringList paths;
    for (const auto& r : service->requests()) paths << QString::fromStdString(r.path);
    // indexOf gives each path's first request, or -1 when it never came, so the chained
    // comparisons also fail if a later step is missing.
    const int code = paths.indexOf("/code"), login = paths.indexOf("/login"),
              pushId = paths.indexOf("/postman/pushid"), profile = paths.indexOf("/profile");
    EXPECT_GE(code, 0);
    EXPECT_GT(login, code);
    EXPECT_GT(pushId, login);
    EXPECT_GT(profile, login);
    // The check below reads front(), so an empty list must stop the test here.
    ASSERT_FALSE(service->requestsTo("/postman/pushid").empty());
    EXPECT_NE(service->requestsTo("/postman/pushid").front().body.find("pushId"),
              std::string::npos);
}

TEST_F(SignInEndToEnd, LostSessionGoesBackToTheSignInScreen) {
    const std::string id = service->addAdmittedCourier("13800000002", 2);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject("CFBundleVersion", "1");
    defaults.setObject("phone", "13800000002");
    defaults.setObject("cookie", "a-session-the-service-no-longer-knows");
    launch();
    // The script waits for the home screen, then for the sign-in screen it is replaced by.
    drive(
        QStringLiteral("wait-name HomePageViewController 10\n"
                       "wait-name RegisterViewController 10\n"
                       "advance 1\n"
                       "screenshot lost-session.png\n"));
    // The lost session's value is gone (what is saved now is the service's new cookie).
    EXPECT_NE(defaults.stringForKey("cookie"), "a-session-the-service-no-longer-knows");
    ASSERT_FALSE(service->requestsTo("/login").empty());
    EXPECT_NE(service->requestsTo("/login").front().body.find("\"mode\":2"), std::string::npos);
}
