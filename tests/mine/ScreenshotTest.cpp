// The referral pages with their codes, the rules page and the share sheet. Saves
// screenshots; runs only when COURIER_SHOTS_DIR names a folder.

#include <QDir>

#include "MineTestEnv.h"
#include "app/DriveScript.h"
#include "centre/NewPrizeGivingRecommendViewController.h"
#include "centre/RecommendController.h"
#include "core/Singletonbrko.h"
#include "platform/share/ShareKit.h"

namespace {

class MineScreenshotTest : public MineTestEnv {
  protected:
    void SetUp() override {
        out = qEnvironmentVariable("COURIER_SHOTS_DIR");
        if (out.isEmpty()) GTEST_SKIP() << "COURIER_SHOTS_DIR not set";
        MineTestEnv::SetUp();
        QDir().mkpath(out);
        signInCourier();
        Singletonbrko::shareSingletonbrko().erweimaPostmanId = QString::fromStdString(courierId);
    }
    void run(const QString& script) {
        DriveScript drive(clock, out);
        const auto result = drive.run(script);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }
    QString out;
};

TEST_F(MineScreenshotTest, ReferralPages) {
    open<RecommendController>();
    run("wait 3\n"
        "screenshot referral-qr.png\n"
        "tap SMSButton\n"
        "type textField 13800000009\n"
        "tap sendButton\n"
        "wait-text 推荐成功!\n"
        "screenshot referral-sms.png\n"
        "tap alertAction1\n");
    popTop();
    platform::ShareKit::shared().registerApp("key");
    platform::ShareKit::shared().connectWeChat("wx5f1e2d3c4b5a6978", "secret");
    open<NewPrizeGivingRecommendViewController>();
    run("screenshot referral-entry.png\n"
        "tap RecommendUserButton\n"
        "advance 1\n"
        "screenshot referral-user.png\n"
        "tap SMSButton\n"
        "screenshot referral-courier.png\n"
        "tap shareButton\n"
        "screenshot referral-share.png\n");
}

}  // namespace
