// The mine page against the local service: the header and money area by role, where the
// header's areas lead, the menu by type and city, the row count against typeId, the
// profile replies that change nothing, the head photo, and the city from the geocoder.

#include <QBuffer>
#include <QImage>

#include "MineTestEnv.h"
#include "support/StatelessReplies.h"
#include "centre/BriskoViewController.h"
#include "centre/CentrePictures.h"
#include "centre/MineDetailCell.h"
#include "centre/MineDownCell.h"
#include "centre/MineTableViewController.h"
#include "core/PostmanImformationHelper.h"
#include "core/Singletonbrko.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

using platform::ui::alpha;

namespace {

class MinePageTest : public MineTestEnv {
  protected:
    // Opens a new mine page and waits for its profile reply.
    MineTableViewController* openMine() {
        const std::size_t before = service->requestsTo("/profile").size();
        auto* page = open<MineTableViewController>();
        waitForRequests("/profile", before + 1);
        settle();
        return page;
    }
    MineDetailCell* header(MineTableViewController* page) const {
        return static_cast<MineDetailCell*>(page->mineTableView->cellForRow(0));
    }
    // The class of the screen a tap opened ("" when none), or "web page <address> (<title>)"
    // for the web page screen; back on the mine page after.
    QString opened(MineTableViewController* page, const std::function<void()>& tapIt) {
        tapIt();
        advance(400);
        if (top() == page) return QString();
        QString name = topClass();
        if (auto* web = qobject_cast<BriskoViewController*>(top()))
            name = QStringLiteral("web page %1 (%2)").arg(web->urlStr, web->bigTitle);
        while (top() != page) nav->popViewControllerAnimated(false);
        settle();
        return name;
    }
    QString tapRow(MineTableViewController* page, int row) {
        return opened(page, [&] {
            page->mineTableView->scrollToRow(row + 1);
            processEvents();
            ASSERT_TRUE(page->mineTableView->selectRow(row + 1));
        });
    }
    MineDownCell* rowCell(MineTableViewController* page, int row) {
        page->mineTableView->scrollToRow(row + 1);
        processEvents();
        return static_cast<MineDownCell*>(page->mineTableView->cellForRow(row + 1));
    }
};

// Each role: its label, the money area's caption and balance, the figures, where the money
// area and the order button lead, and the figures the other pages read from the holder.
TEST_F(MinePageTest, HeaderAndMoneyAreaByRole) {
    const struct {
        int type, profession;
        const char* role;
        const char* caption;
        bool balanceShown;
        const char* moneyOpens;  // "" nothing
        const char* ordersOpen;
    } cases[] = {
        {1, 0, "本地服务商", "我的账户", true, "BalanceAndCardViewController",
         "BusinessDetailViewController"},
        {1, 1, "本地服务商", "我的账户", true, "BalanceAndCardViewController",
         "BusinessDetailViewController"},
        {0, 1, "专职跑客", "本月统计", false, "MonthStatisticsViewController",
         "ListViewController"},
        {0, 0, "初级跑客", "我的账户", true, "BalanceAndCardViewController", "ListViewController"},
        {0, 2, "初级跑客", "我的账户", true, "", "ListViewController"},
    };
    signInCourier();
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("type %1 profession %2").arg(c.type).arg(c.profession).toStdString());
        service->service().updateCourier(courierId, [&](service::Courier& courier) {
            courier.type = c.type;
            courier.profession = c.profession;
            courier.balance = 12.34 + c.type;
            courier.currentOrders = 3;
            courier.rate = 99.6;
            courier.credit = 87.5;
            courier.points = 1280.4;
        });
        PostmanImformationHelper::manager().typeId = c.type;
        auto* page = openMine();
        MineDetailCell* h = header(page);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->postmanLabel->text(), QString::fromUtf8(c.role));
        EXPECT_EQ(h->mineMyMoneyLabel->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(alpha(h->mineBalanceLabel), c.balanceShown ? 1.0 : 0.0);
        if (c.balanceShown) EXPECT_EQ(h->mineBalanceLabel->text(), c.type == 1 ? "13.3" : "12.3");
        EXPECT_EQ(h->postmanNameLabel->text(), QString::fromUtf8("张三"));
        EXPECT_EQ(h->postmanPhoneLabel->text(), "13912345678");
        EXPECT_EQ(h->orderCountLabel->text(), "3");
        EXPECT_EQ(h->feedbackRateLabel->text(), "100%");
        EXPECT_EQ(h->creditLabel->text(), "88");
        EXPECT_EQ(h->minePointsLabel->text(), "1280");
        EXPECT_FALSE(h->mineBackButton->isVisible());

        const auto& figures = PostmanImformationHelper::manager();
        EXPECT_EQ(figures.mineTypeId, c.type);
        EXPECT_DOUBLE_EQ(figures.postmanCredit, 87.5);
        EXPECT_DOUBLE_EQ(figures.postmanPoints, 1280.4);

        EXPECT_EQ(opened(page, [&] { tap(h->balanceView); }), c.moneyOpens);
        h = header(page);
        EXPECT_EQ(opened(page, [&] { tap(h->allOrderList); }), c.ordersOpen);
        h = header(page);
        EXPECT_EQ(opened(page, [&] { tap(h->creditValuesView); }), "CreditViewController");
        h = header(page);
        EXPECT_EQ(opened(page, [&] { tap(h->integralView); }), "IntegralViewController");
        h = header(page);
        EXPECT_EQ(opened(page, [&] { tap(h->feedbackRateView); }), "");
        popTop();
    }
}

// The menu follows the record's type and the city; the row count follows typeId from the
// home screen, before and after the reply.
TEST_F(MinePageTest, MenuRowsByTypeAndCity) {
    const QString web = QString::fromStdString(service->baseUrl());
    auto page = [&](const char* path, const char* title) {
        return QStringLiteral("web page %1%2 (%3)")
            .arg(web, QString::fromLatin1(path), QString::fromUtf8(title));
    };
    const struct {
        int typeId;  // from the home screen
        int type;    // of the record
        const char* city;
        QStringList titles;
        QStringList opens;  // a class, or the web page asked for
    } cases[] = {
        {0,
         0,
         "郑州市",
         {"跑客手册", "使用须知", "服务条款", "常见问题", "有奖推荐", "建议反馈", "关于我们"},
         {page("/views/webview/sc.html", "跑客手册"), page("/views/weixin/usage.html", "使用须知"),
          page("/views/weixin/service.html", "服务条款"),
          page("/views/webview/faqcustomer.html", "常见问题"), "RecommendController",
          "SuggestController", page("/views/webview/abs.html", "关于我们")}},
        {0,
         0,
         "北京市",
         {"跑客手册", "使用须知", "服务条款", "常见问题", "有奖推荐", "建议反馈", "关于我们"},
         {page("/views/webview/bsc.html", "跑客手册"),
          page("/views/webview/bnotes.html", "使用须知"),
          page("/views/weixin/service.html", "服务条款"),
          page("/views/webview/faqcustomer.html", "常见问题"),
          "NewPrizeGivingRecommendViewController", "SuggestController",
          page("/views/webview/abs.html", "关于我们")}},
        {0,
         0,
         "北京",  // not exactly "北京市"
         {"跑客手册", "使用须知"},
         {page("/views/webview/sc.html", "跑客手册"),
          page("/views/weixin/usage.html", "使用须知")}},
        {1,
         1,
         "北京市",
         {"服务须知", "服务条款", "服务常见问题", "有奖推荐", "建议反馈", "关于我们"},
         {page("/views/webview/fuwuxuzhi.html", "服务须知"),
          page("/views/weixin/service.html", "服务条款"),
          page("/views/webview/fwfaq.html", "服务常见问题"), "RecommendController",
          "SuggestController", page("/views/webview/abs.html", "关于我们")}},
        // typeId 0 but a provider's record: seven rows, the last without a title or a target.
        {0,
         1,
         "郑州市",
         {"服务须知", "服务条款", "服务常见问题", "有奖推荐", "建议反馈", "关于我们", ""},
         {page("/views/webview/fuwuxuzhi.html", "服务须知"),
          page("/views/weixin/service.html", "服务条款"),
          page("/views/webview/fwfaq.html", "服务常见问题"), "RecommendController",
          "SuggestController", page("/views/webview/abs.html", "关于我们"), ""}},
    };
    signInCourier();
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("typeId %1 type %2 %3")
                         .arg(c.typeId)
                         .arg(c.type)
                         .arg(QString::fromUtf8(c.city))
                         .toStdString());
        service->service().updateCourier(courierId,
                                         [&](service::Courier& courier) { courier.type = c.type; });
        PostmanImformationHelper::manager().typeId = c.typeId;
        PostmanImformationHelper::manager().postmanCity = QString::fromUtf8(c.city);
        PostmanImformationHelper::manager().nowLatitude = 0;  // no geocoding result changes it
        PostmanImformationHelper::manager().nowLongtitude = 999;
        auto* mine = openMine();
        EXPECT_EQ(mine->mineTableView->numberOfRows(), 1 + (c.typeId == 0 ? 7 : 6));
        EXPECT_EQ(mine->mineTableView->heightOfRow(0), 390);
        EXPECT_EQ(mine->mineTableView->heightOfRow(1), 75);
        for (int row = 0; row < c.titles.size(); ++row) {
            SCOPED_TRACE(row);
            MineDownCell* item = rowCell(mine, row);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->nameLabel->text(), c.titles[row]);
            EXPECT_EQ(item->imageName().isEmpty(), c.titles[row].isEmpty());
            EXPECT_EQ(tapRow(mine, row), c.opens[row]);
        }
        popTop();
    }
}

// Before the first good reply (here the first request fails) the page reads as a junior courier's
// with zero figures and the courier's menu, its row count already by typeId; a refusal or a reply
// without a courier changes nothing, on the page or in the holder.
TEST_F(MinePageTest, RepliesThatChangeNothing) {
    signInCourier([](service::Courier& c) {
        c.type = 1;
        c.balance = 55;
        c.points = 70;
        c.credit = 90;
    });
    PostmanImformationHelper::manager().typeId = 1;
    // The first request fails on the network: the page stays as it was before any reply.
    service->scriptStatus("/profile", 500, "oops");
    auto* page = openMine();
    MineDetailCell* h = header(page);
    EXPECT_EQ(h->postmanLabel->text(), QString::fromUtf8("初级跑客"));
    EXPECT_EQ(h->mineBalanceLabel->text(), "0.0");
    EXPECT_EQ(h->feedbackRateLabel->text(), "0%");
    EXPECT_EQ(h->postmanNameLabel->text(), "");
    EXPECT_EQ(page->mineTableView->numberOfRows(), 1 + 6);
    EXPECT_EQ(rowCell(page, 5)->nameLabel->text(), QString::fromUtf8("建议反馈"))
        << "the courier's titles until the reply";
    EXPECT_EQ(h->userIconImageView->image().toImage(),
              centre::picture(QStringLiteral("wode_touxiang_btn@3x")).toImage());

    // A good reply, then a refusal and a reply without a courier on later appearances.
    page->handleProfile(QJsonObject{{"state", 0},
                                    {"postman", QJsonObject{{"id", "1"},
                                                            {"type", 1},
                                                            {"points", 70},
                                                            {"credit", 90},
                                                            {"balance", 55},
                                                            {"name", "张三"}}}});
    auto& figures = PostmanImformationHelper::manager();
    const auto check = [&] {
        h = header(page);
        EXPECT_EQ(h->postmanLabel->text(), QString::fromUtf8("本地服务商"));
        EXPECT_EQ(h->mineBalanceLabel->text(), "55.0");
        EXPECT_EQ(figures.mineTypeId, 1);
        EXPECT_DOUBLE_EQ(figures.postmanPoints, 70);
        EXPECT_DOUBLE_EQ(figures.postmanCredit, 90);
    };
    check();
    // The page comes into view again and its profile request gets `reply`.
    const auto reappearWith = [&](const std::string& reply) {
        service->scriptJson("/profile", reply);
        const std::size_t before = service->requestsTo("/profile").size();
        nav->pushViewController(new platform::ui::ViewController, false);
        popTop();
        waitForRequests("/profile", before + 1);
        settle();
    };
    for (const char* reply :
         {R"({"state":3,"msg":"请重新登录"})", R"({"state":0,"action":"profile"})",
          R"({"state":1,"postman":{"type":0,"points":1,"credit":1}})"}) {
        SCOPED_TRACE(reply);
        reappearWith(reply);
        check();
    }
    // A courier in a reply without an envelope that says so is no news either.
    const QJsonObject junior{
        {"postman", QJsonObject{{"type", 0}, {"points", 1}, {"credit", 1}, {"balance", 2}}}};
    for (const auto& c : statelessReplies(junior)) {
        SCOPED_TRACE(c.what);
        reappearWith(c.body);
        check();
    }
}

// The head photo through the image cache, a blank in its address sent as "%20"; without a
// photo the default picture.
TEST_F(MinePageTest, HeadPhotoAddressWithABlank) {
    QImage blue(40, 40, QImage::Format_RGB32);
    blue.fill(QColor(20, 60, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "PNG");
    service->script("/img/410100/my face.png", {200, "image/png", bytes.toStdString()});
    const std::string base = service->baseUrl();
    signInCourier([&](service::Courier& c) { c.icon = base + "/img/410100/my face.png"; });
    auto* page = openMine();
    ASSERT_TRUE(waitFor([&] { return !header(page)->userIconImageView->image().isNull(); }));
    EXPECT_EQ(header(page)->userIconImageView->image().toImage().pixel(5, 5),
              QColor(20, 60, 200).rgb());
    ASSERT_EQ(service->requestsTo("/img/410100/my face.png").size(), 1u);
    EXPECT_EQ(service->requestsTo("/img/410100/my face.png")[0].target,
              "/img/410100/my%20face.png");
}

// The city of the courier's position, once when the page loads; a result that comes after
// the page has first disappeared is dropped, and a failed search changes nothing.
TEST_F(MinePageTest, CityFromTheCouriersPosition) {
    signInCourier();
    auto& here = PostmanImformationHelper::manager();
    here.postmanCity = QStringLiteral("郑州市");
    here.nowLatitude = 39.91;
    here.nowLongtitude = 116.40;
    auto* page = openMine();
    ASSERT_TRUE(waitFor([&] { return here.postmanCity == QString::fromUtf8("北京市"); }));
    EXPECT_EQ(service->requestsTo("/reverse").size(), 1u);
    EXPECT_TRUE(platform::Log::captured().contains(QString::fromUtf8("反geo检索发送成功")));

    platform::ReverseGeoCodeResult shanghai;
    shanghai.addressDetail.city = QStringLiteral("上海市");
    emit page->search->resultReady(page->search, shanghai, platform::kGeoCodeNotFound);
    EXPECT_EQ(here.postmanCity, QString::fromUtf8("北京市"));
    EXPECT_TRUE(platform::Log::captured().contains(QString::fromUtf8("抱歉，未找到结果")));

    nav->pushViewController(new platform::ui::ViewController, false);
    popTop();
    emit page->search->resultReady(page->search, shanghai, platform::kGeoCodeNoError);
    EXPECT_EQ(here.postmanCity, QString::fromUtf8("北京市"));
    EXPECT_EQ(service->requestsTo("/reverse").size(), 1u) << "one search per page";
}

}  // namespace
