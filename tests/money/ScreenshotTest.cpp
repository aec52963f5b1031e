// The money pages with data from the local service, driven by tour/money.drive from the
// balance page, and the credit and points pages with both tabs. Saves screenshots; runs
// only when COURIER_SHOTS_DIR names a folder.

#include <QDir>
#include <QJsonArray>

#include "MoneyTestEnv.h"
#include "app/DriveScript.h"
#include "centre/BalanceAndCardViewController.h"
#include "centre/CreditViewController.h"
#include "centre/IntegralViewController.h"
#include "core/PostmanImformationHelper.h"

namespace {

class MoneyScreenshotTest : public MoneyTestEnv {
  protected:
    void SetUp() override {
        out = qEnvironmentVariable("COURIER_SHOTS_DIR");
        if (out.isEmpty()) GTEST_SKIP() << "COURIER_SHOTS_DIR not set";
        MoneyTestEnv::SetUp();
        QDir().mkpath(out);
        signInCourier(2680.5, "6222020200112233445", "中国工商银行");
    }
    void run(const QString& script) {
        DriveScript drive(clock, out);
        drive.setVariable("courierId", QString::fromStdString(courierId));
        drive.setVariable("apiBase", QString::fromStdString(service->baseUrl()));
        drive.setVariable("withdrawPassword", "864213");
        const auto result = script.endsWith(".drive") ? drive.runFile(script) : drive.run(script);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }
    QString out;
};

TEST_F(MoneyScreenshotTest, BalanceWithdrawalBillsAndCard) {
    open<BalanceAndCardViewController>();
    run(QStringLiteral(COURIER_SOURCE_DIR "/tour/money.drive"));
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
    run("screenshot money-credit.png\n"
        "tap CreditRewardAndPunishmentButton\n"
        "screenshot money-credit-rules.png\n");
    popTop();
    open<IntegralViewController>();
    run("screenshot money-points.png\n"
        "tap rewardAndPunishButton\n"
        "screenshot money-points-rules.png\n");
}

}  // namespace
