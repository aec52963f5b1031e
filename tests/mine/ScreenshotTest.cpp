// The referral pages with their codes, the rules page and the share sheet, each checked
// by what it shows. The screenshots go to COURIER_SHOTS_DIR when it names a folder (then
// with the rules page drawn by the web engine, which the other runs leave unloaded):
//   COURIER_SHOTS_DIR=/tmp/shots build/tests/test_mine --gtest_filter='MineScreenshot*'

#include "MineTestEnv.h"
#include "app/DriveScript.h"
#include "centre/NewPrizeGivingRecommendViewController.h"
#include "centre/RecommendController.h"
#include "core/Singletonbrko.h"
#include "platform/share/ShareKit.h"
#include "platform/share/ShareSheet.h"
#include "support/Screenshots.h"

namespace {

class MineScreenshotTest : public MineTestEnv {
  protected:
    void SetUp() override {
        MineTestEnv::SetUp();
        signInCourier();
        Singletonbrko::shareSingletonbrko().erweimaPostmanId = QString::fromStdString(courierId);
    }
    // Runs the script; every screenshot it names is a picture of the phone window.
    void run(const QString& script, int screenshots) {
        DriveScript drive(clock, testshots::dir());
        const auto result = drive.run(script);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.screenshots.size(), screenshots);
        QString why;
        EXPECT_TRUE(testshots::arePhoneShots(result.screenshots, &why)) << why.toStdString();
    }
    // Waits for the rules page when the web engine draws it (pictures for a person).
    static QString rulesPageDrawn() {
        return qEnvironmentVariableIsEmpty("COURIER_SHOTS_DIR") ? QString()
                                                                : QStringLiteral("wait-page\n");
    }
};

TEST_F(MineScreenshotTest, ReferralPages) {
    open<RecommendController>();
    run(rulesPageDrawn() +
            "expect-name erWeiMaCaption 我的推荐二维码\n"
            "screenshot referral-qr.png\n"
            "tap SMSButton\n"
            "expect-name sendButton 发送\n"
            "type textField 13800000009\n"
            "tap sendButton\n"
            "wait-text 推荐成功!\n"
            "screenshot referral-sms.png\n"
            "tap alertAction1\n"
            "expect-not 推荐成功!\n",
        2);
    popTop();
    platform::ShareSheet::resetForTests();
    platform::ShareKit::shared().registerApp("key");
    platform::ShareKit::shared().connectWeChat("wx5f1e2d3c4b5a6978", "secret");
    open<NewPrizeGivingRecommendViewController>();
    run("expect 推荐有奖\n"
        "expect-name RecommendUserButton 推荐用户\n"
        "expect-name RecommendPostmanButton 推荐跑客\n"
        "screenshot referral-entry.png\n"
        "tap RecommendUserButton\n"
        "advance 1\n"
        "expect 有奖推荐\n"
        "expect 推荐用户下单奖励5元\n"
        "screenshot referral-user.png\n"
        "tap SMSButton\n"
        "expect 跑客接首单奖励10元\n"
        "screenshot referral-courier.png\n"
        "tap shareButton\n"
        "screenshot referral-share.png\n",
        4);
    EXPECT_EQ(platform::ShareSheet::offered().size(), 1);
}

}  // namespace
