// The personal centre from the home screen's mine, notice and referral buttons, through
// every page the mine page opens, against the local service: tour/mine.drive signs in an
// errand courier, a full-time courier in Beijing and a provider by SMS code and walks their
// pages. Screenshots go to COURIER_SHOTS_DIR when set.

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

#include "EndToEnd.h"
#include "ReferralBook.h"

class MineEndToEnd : public EndToEnd {};

TEST_F(MineEndToEnd, EveryPageOfThePersonalCentreFromTheHomeScreen) {
    launch();
    QString shots = qEnvironmentVariable("COURIER_SHOTS_DIR");
    if (shots.isEmpty()) shots = out.path();
    QDir().mkpath(shots);
    DriveScript runner(clock, shots);
    const DriveScript::Result result =
        runner.runFile(QStringLiteral(COURIER_SOURCE_DIR "/tour/mine.drive"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    // Each page asked the service for what it shows.
    QSet<QString> paths;
    for (const auto& r : service->requests()) paths << QString::fromStdString(r.path);
    for (const char* path :
         {"/notice", "/postman/credit", "/postman/points", "/postman/order/list",
          "/postman/situation", "/postman/suggestion/list", "/postman/business/list",
          "/views/webview/sc.html", "/views/weixin/usage.html", "/views/weixin/service.html",
          "/views/webview/faqcustomer.html", "/views/webview/abs.html", "/views/webview/bsc.html",
          "/views/webview/fuwuxuzhi.html", "/views/webview/fwfaq.html", "/views/webview/rule.html",
          "/reverse"})
        EXPECT_TRUE(paths.contains(QString::fromLatin1(path))) << path;
    EXPECT_FALSE(paths.contains(QStringLiteral("/views/webview/bnotes.html")));
    // The wrong password, then the right one; one referral by SMS, made by the first courier.
    EXPECT_EQ(service->requestsTo("/postman/verify").size(), 2u);
    const auto referrals = service->service().referrals().referrals();
    ASSERT_EQ(referrals.size(), 1u);
    EXPECT_EQ(referrals[0].referrer, "21001");
    EXPECT_EQ(referrals[0].phone, "13800002199");
    // Every appearance of a mine page asked for the profile: far more than the sign-ins did.
    EXPECT_GT(service->requestsTo("/profile").size(), 20u);
}
