// Screenshots of the guide pages, the sign-in screen with a countdown running and the
// terms page, each checked by what it shows. The pictures go to COURIER_SHOTS_DIR when it
// names a folder:
//   COURIER_SHOTS_DIR=/tmp/shots ./test_signin --gtest_filter='Screenshots*'

#include <QImage>

#include "SignInScreen.h"
#include "dispatch/GuideViewController.h"
#include "platform/notify/NotificationCenter.h"
#include "support/Screenshots.h"

class Screenshots : public SignInScreenTest {
  protected:
    void save(const QString& name) {
        const QString path = testshots::path(name);
        ASSERT_TRUE(platform::ui::WidgetTree::saveScreenshot(window.get(), path))
            << path.toStdString();
        QString why;
        EXPECT_TRUE(testshots::arePhoneShots({path}, &why)) << why.toStdString();
    }
    bool shown(const QString& text) const {
        return platform::ui::WidgetTree::visibleTexts(window.get()).contains(text);
    }
};

TEST_F(Screenshots, SignInAndTerms) {
    type("registerPhoneNumber", "13800000001");
    tap("getCodeButton");
    ASSERT_TRUE(waitForRequests("/code"));
    advance(1000);
    advance(4000);  // the countdown shows 55
    type("registerVerificationCode", "123456");
    EXPECT_TRUE(shown("快速登录"));
    EXPECT_TRUE(shown("55"));
    EXPECT_TRUE(shown("13800000001"));
    EXPECT_FALSE(shown("获取验证码")) << "the countdown stands in for the button";
    save("signin-countdown.png");
    tap("useAppStateLabel");
    advance(400);
    EXPECT_TRUE(shown("服务条款"));
    EXPECT_FALSE(shown("快速登录"));
    save("terms.png");
}

TEST_F(Screenshots, GuidePages) {
    auto* guide = new GuideViewController;
    window->setRootViewController(new platform::ui::NavigationController(guide));
    processEvents();
    QImage previous;
    for (int page = 0; page < GuideViewController::kPages; ++page) {
        guide->scrollToPage(page, false);
        processEvents();
        EXPECT_EQ(guide->guidanceView->pageControl->currentPage(), page);
        EXPECT_EQ(guide->contentOffsetX(), page * 375);
        save(QStringLiteral("guide-%1.png").arg(page + 1));
        // Each page is a picture of its own.
        const QImage shot(testshots::path(QStringLiteral("guide-%1.png").arg(page + 1)));
        EXPECT_NE(shot, previous) << "page " << page + 1;
        previous = shot;
    }
}
