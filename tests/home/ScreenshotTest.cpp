// Screenshots of the home screen in each courier state (and the Beijing variants),
// written only when COURIER_SHOTS_DIR names a folder:
//   COURIER_SHOTS_DIR=/tmp/shots ./test_home --gtest_filter='HomeScreenshots*'

#include <QDir>

#include "HomeScreen.h"
#include "core/PostmanImformationHelper.h"
#include "core/OrderDetailHelper.h"

namespace {

QString shotsDir() { return qEnvironmentVariable("COURIER_SHOTS_DIR"); }

}  // namespace

class HomeScreenshots : public HomeScreenTest {
  protected:
    void SetUp() override {
        if (shotsDir().isEmpty()) GTEST_SKIP() << "set COURIER_SHOTS_DIR to write screenshots";
        QDir().mkpath(shotsDir());
        HomeScreenTest::SetUp();
    }
    void save(const QString& name) {
        advance(400);
        const QString path = QDir(shotsDir()).filePath(name);
        ASSERT_TRUE(platform::ui::WidgetTree::saveScreenshot(window.get(), path))
            << path.toStdString();
    }
};

TEST_F(HomeScreenshots, EachState) {
    const std::string id = addSignedInCourier("13800000031", 0);
    showHome();
    ASSERT_TRUE(waitForRequests("/profile"));
    save("home-state0.png");
    struct Shot {
        int state, type, profession, currentOrders;
        const char* city;
        const char* file;
    } shots[] = {
        {1, 0, 0, 0, "郑州市", "home-state1.png"},
        {2, 0, 0, 0, "郑州市", "home-state2.png"},
        {3, 0, 0, 2, "郑州市", "home-state3-unfinished.png"},
        {-1, 0, 0, 0, "郑州市", "home-state-1.png"},
        {-2, 0, 0, 0, "郑州市", "home-state-2.png"},
        {3, 0, 0, 0, "北京市", "home-state3-beijing.png"},
        {3, 0, 0, 2, "北京市", "home-state3-beijing-unfinished.png"},
    };
    size_t profiles = 1;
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
        home->setNetWorkPostmanInformation();
        ASSERT_TRUE(waitForRequests("/profile", ++profiles));
        save(QString::fromUtf8(s.file));
    }
}
