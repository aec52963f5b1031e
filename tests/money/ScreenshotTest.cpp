// The money pages with data from the local service, driven by tour/money.drive from the
// balance page, and the credit and points pages with both tabs; the drives' expect steps
// check each page. The screenshots go to COURIER_SHOTS_DIR when it names a folder:
//   COURIER_SHOTS_DIR=/tmp/shots build/tests/test_money --gtest_filter='MoneyScreenshot*'

#include <QJsonArray>

#include "MoneyTestEnv.h"
#include "app/DriveScript.h"
#include "centre/BalanceAndCardViewController.h"
#include "centre/CreditViewController.h"
#include "centre/IntegralViewController.h"
#include "core/PostmanImformationHelper.h"
#include "support/Screenshots.h"

namespace {

class MoneyScreenshotTest : public MoneyTestEnv {
  protected:
    void SetUp() override {
        MoneyTestEnv::SetUp();
        signInCourier(2680.5, "6222020200112233445", "中国工商银行");
    }
    // Runs the script; every screenshot it names is a picture of the phone window.
    void run(const QString& script, int screenshots) {
        DriveScript drive(clock, testshots::dir());
        drive.setVariable("courierId", QString::fromStdString(courierId));
        drive.setVariable("apiBase", QString::fromStdString(service->baseUrl()));
        drive.setVariable("withdrawPassword", "864213");
        const auto result = script.endsWith(".drive") ? drive.runFile(script) : drive.run(script);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.screenshots.size(), screenshots);
        QString why;
        EXPECT_TRUE(testshots::arePhoneShots(result.screenshots, &why)) << why.toStdString();
    }
};

TEST_F(MoneyScreenshotTest, BalanceWithdrawalBillsAndCard) {
    open<BalanceAndCardViewController>();
    run(QStringLiteral(COURIER_SOURCE_DIR "/tour/money.drive"), 7);
}

TEST_F(MoneyScreenshotTest, CreditAndPoints) {
    service->service().money().add(
        service::MoneyBook::History::Credit, courierId,
        service::MoneyBook::generate(service::MoneyBook::History::Credit, courier(), 12));
    service->service().money().add(
        service::MoneyBook::History::Points, courierId,
        service::MoneyBook::generate(service::MoneyBook::History::Points, courier(), 12));
    PostmanImformationHelper::manager().postmanCredit = 92.6;
    PostmanImformationHelper::manager().postmanPoints = 1280;
    open<CreditViewController>();
    run("expect 当前信用积分\n"
        "expect-name CreditLabel 93\n"
        "expect-name CreditDetailButton 信用积分明细\n"
        "screenshot money-credit.png\n"
        "tap CreditRewardAndPunishmentButton\n"
        "screenshot money-credit-rules.png\n",
        2);
    popTop();
    open<IntegralViewController>();
    run("expect 当前积分\n"
        "expect-name totalPointsLabel 1280\n"
        "expect-name IntegralButton 积分明细\n"
        "screenshot money-points.png\n"
        "tap rewardAndPunishButton\n"
        "screenshot money-points-rules.png\n",
        2);
}

}  // namespace
