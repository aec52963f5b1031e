// Screenshots of the guide pages, the sign-in screen with a countdown running and the
// terms page, written only when COURIER_SHOTS_DIR names a folder:
//   COURIER_SHOTS_DIR=/tmp/shots ./test_signin --gtest_filter='Screenshots*'

#include <QDir>

#include "SignInScreen.h"
#include "dispatch/GuideViewController.h"
#include "platform/notify/NotificationCenter.h"

namespace {

QString shotsDir() { return qEnvironmentVariable("COURIER_SHOTS_DIR"); }

}  // namespace

class Screenshots : public SignInScreenTest {
  protected:
    void SetUp() override {
        if (shotsDir().isEmpty()) GTEST_SKIP() << "set COURIER_SHOTS_DIR to write screenshots";
        QDir().mkpath(shotsDir());
        SignInScreenTest::SetUp();
    }
    void save(const QString& name) {
        const QString path = QDir(shotsDir()).filePath(name);
        ASSERT_TRUE(platform::ui::WidgetTree::saveScreenshot(window.get(), path))
            << path.toStdString();
    }
};

TEST_F(Screenshots, SignInAndTerms) {
    type("registerPhoneNumber", "13800000001");
    tap("getCodeButton");
    ASSERT_TRUE(waitForRequests("/code"));
    advance(1000);
    advance(4000);  // the countdown shows 55
    type("registerVerificationCode", "123456");
    save("signin-countdown.png");
    tap("useAppStateLabel");
    advance(400);
    save("terms.png");
}

TEST_F(Screenshots, GuidePages) {
    auto* guide = new GuideViewController;
    window->setRootViewController(new platform::ui::NavigationController(guide));
    processEvents();
    for (int page = 0; page < GuideViewController::kPages; ++page) {
        guide->scrollToPage(page, false);
        processEvents();
        save(QStringLiteral("guide-%1.png").arg(page + 1));
    }
}
