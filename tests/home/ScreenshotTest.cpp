// Screenshots of the home screen in each courier state (and the Beijing variants), each
// checked by what it shows. The pictures go to COURIER_SHOTS_DIR when it names a folder:
//   COURIER_SHOTS_DIR=/tmp/shots ./test_home --gtest_filter='HomeScreenshots*'

#include "HomeScreen.h"
#include "core/PostmanImformationHelper.h"
#include "core/OrderDetailHelper.h"
#include "support/Screenshots.h"

// Home-screen fixture with two helpers: save writes a screenshot of the test window and checks it,
// and shown asks whether a text is among the window's visible texts.
class HomeScreenshots : public HomeScreenTest {
  protected:
    void save(const QString& name) {
        // Lets 400 ms of virtual time pass before the capture; the saved file must then pass
        // testshots::arePhoneShots, whose reason is printed when it does not.
        advance(400);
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

TEST_F(HomeScreenshots, EachState) {
    // State 0 is shot from the profile reply that showHome brings; every row of the table below is
    // reached through a fresh profile request of the same screen.
    const std::string id = addSignedInCourier("13800000031", 0);
    showHome();
    ASSERT_TRUE(waitForRequests("/profile"));
    EXPECT_TRUE(shown("您还未提交身份验证,无法接单"));
    EXPECT_TRUE(shown("开始接单"));
    save("home-state0.png");
    struct Shot {
        int state, type, profession, currentOrders;
        const char* city;
        const char* file;
        const char* line;    // the status line under the circle
        const char* circle;  // the circle button's title (kept from the state before)
    } shots[] = {
        {1, 0, 0, 0, "郑州市", "home-state1.png", "身份信息正在审核", "开始接单"},
        {2, 0, 0, 0, "郑州市", "home-state2.png", "今日完成订单7,赚取86.50元", "开始接单"},
        {3, 0, 0, 2, "郑州市", "home-state3-unfinished.png", "今日完成订单7,赚取86.50元", "听单中"},
        {-1, 0, 0, 0, "郑州市", "home-state-1.png", "您已被解聘", "听单中"},
        {-2, 0, 0, 0, "郑州市", "home-state-2.png", "您已被注销", "听单中"},
        {3, 0, 0, 0, "北京市", "home-state3-beijing.png", "今日完成订单7,赚取86.50元", "听单中"},
        {3, 0, 0, 2, "北京市", "home-state3-beijing-unfinished.png", "点击查看未完成任务",
         "听单中"},
    };
    // Counts /profile requests so far: one from showHome, then one more per row, so each wait in
    // the loop targets that row's own reply.
    size_t profiles = 1;
    // Set once for every row; StateDisplayTest shows this holder feeding the list badge.
    OrderDetailHelper::shareOrderDefault().homeListState = 12;
    for (const Shot& s : shots) {
        changeCourier(id, [&](service::Courier& c) {
            c.state = s.state;
            c.type = s.type;
            c.profession = s.profession;
            c.currentOrders = s.currentOrders;
            c.todayOrders = 7;
            c.todayLucre = 86.5;
        });
        PostmanImformationHelper::manager().homePostmanCity = QString::fromUtf8(s.city);
        // Asks the service for the profile again, so the display is redrawn from the record just
        // changed.
        home->setNetWorkPostmanInformation();
        ASSERT_TRUE(waitForRequests("/profile", ++profiles));
        // The trace starts only after the wait, so the checks and the saved picture are labelled
        // by their file name.
        SCOPED_TRACE(s.file);
        EXPECT_TRUE(shown(QString::fromUtf8(s.line)));
        EXPECT_TRUE(shown(QString::fromUtf8(s.circle)));
        save(QString::fromUtf8(s.file));
    }
}
