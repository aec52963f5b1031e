// What the courier waits for opens over whatever he has on top, although the home screen that
// asked for it lies beneath: the task screen of a grab the service accepted, and the
// unfinished-order list on a return to the foreground, once. Against the local service.

#include <QJsonObject>

#include "HomeScreen.h"
#include "core/BusinessOrderDetailHelper.h"
#include "core/OrderDetailHelper.h"
#include "dispatch/lists/HomepageListViewTableViewController.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

using platform::ui::WidgetTree;

namespace {

class AwaitedOutcomes : public HomeScreenTest {
  protected:
    void sendCustom(const QString& contentType, const QJsonObject& record) {
        push->injectMessage(
            QVariantMap{{"content_type", contentType}, {"extras", record.toVariantMap()}});
        processEvents();
    }
    QStringList stackClasses() const {
        QStringList classes;
        for (auto* screen : nav->viewControllers())
            classes << QString::fromLatin1(screen->metaObject()->className());
        return classes;
    }
    // Every reply handled and no screen moving.
    bool quiet() {
        processEvents();
        if (nav->isTransitioning()) advance(platform::ui::NavigationController::kTransitionMs);
        return !nav->isTransitioning() && settled();
    }
    void post(const char* name) {
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
    }
};

struct GrabCase {
    const char* name;
    int courierType;
    const char* contentType;
    std::string path;
    const char* screen;
};

void PrintTo(const GrabCase& c, std::ostream* os) { *os << c.name; }

class GrabBeforeTheMinePage : public AwaitedOutcomes,
                              public ::testing::WithParamInterface<GrabCase> {};

// The courier grabs the offer and opens the mine page before the answer (the grab's overlay
// covers the home screen's view, not its bar). The service gives him the order: its task screen
// opens over the mine page, which stays beneath it with the home screen.
TEST_P(GrabBeforeTheMinePage, TheTaskScreenOpensOnTop) {
    const GrabCase& g = GetParam();
    const std::string id =
        addSignedInCourier(g.courierType == 1 ? "13900000071" : "13800000071", 3, g.courierType);
    showHome();
    ASSERT_TRUE(waitForRequests("/profile"));
    ASSERT_EQ(home->circleButton->title(), "听单中");
    auto& orders = service->service();
    const QJsonObject record = g.courierType == 1 ? orders.addJob({{"price", 60}})
                               : g.path == "/postman/order/batch/catch"
                                   ? orders.addBatch({{"type", 2}, {"cnt", 2}})
                                   : orders.addOrder({{"type", 1}});
    sendCustom(QString::fromLatin1(g.contentType), record);
    ASSERT_EQ(home->circleButton->title(), "抢单");

    platform::Log::startCapture();
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), "circleButton", &error)) << error.toStdString();
    ASSERT_TRUE(WidgetTree::tap(window.get(), "leftBarButtonItem", &error)) << error.toStdString();
    ASSERT_EQ(topClass(), "MineTableViewController") << "before any answer";
    ASSERT_TRUE(waitFor([&] { return service->requestsTo(g.path).size() == 1 && quiet(); }));

    EXPECT_EQ(stackClasses(), QStringList({"HomePageViewController", "MineTableViewController",
                                           QString::fromLatin1(g.screen)}));
    EXPECT_TRUE(top()->isInView());
    EXPECT_EQ(service->courier(id).currentOrders, 1) << "the service gave him the order";
    EXPECT_TRUE(platform::Log::captured().join("\n").contains(
        "a screen beneath the top adds over it what the courier waits for"));
}

INSTANTIATE_TEST_SUITE_P(
    All, GrabBeforeTheMinePage,
    ::testing::Values(GrabCase{"Order", 0, "ordernew", "/postman/order/catch",
                               "WorkDetailsViewController"},
                      GrabCase{"Batch", 0, "batchnew", "/postman/order/batch/catch",
                               "BatchOrderDetailListViewController"},
                      GrabCase{"Job", 1, "businessnew", "/postman/business/catch",
                               "BusinessOrderDetailsTableViewController"}),
    [](const auto& info) { return std::string(info.param.name); });

// The list the sign-in opens and the list of a return to the foreground are one list: a return
// while the sign-in's list is on top opens no second one over it, and leaves its flag clear.
TEST_F(AwaitedOutcomes, TheReturnOpensNoSecondListOverTheSignInsList) {
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        HomePageViewController::resetProcessStateForTests();
        const std::string id = addSignedInCourier(type ? "13900000091" : "13800000091", 3, type);
        changeCourier(id, [](service::Courier& courier) { courier.currentOrders = 1; });
        showHome();
        const QString list = type ? QStringLiteral("BusinessDetailViewController")
                                  : QStringLiteral("ListViewController");
        ASSERT_TRUE(waitFor([&] { return quiet() && topClass() == list; }));
        ASSERT_TRUE(HomePageViewController::orderListOpenedAtSignIn());
        ASSERT_FALSE(HomePageViewController::orderListOpenedSinceAppear());
        post("goOrderList");
        advance(1000);
        ASSERT_TRUE(waitFor([&] { return quiet(); }));
        EXPECT_EQ(stackClasses(), QStringList({"HomePageViewController", list}));
        EXPECT_FALSE(HomePageViewController::orderListOpenedSinceAppear());
    }
}

// Where the courier is when the app goes to the background and back.
enum class Place { Mine, Notices, NearbyGrabInFlight, TaskCancelPopUp };

struct TripCase {
    const char* name;
    int courierType;
    Place place;
    const char* list;  // the unfinished-order list of that courier
};

void PrintTo(const TripCase& c, std::ostream* os) { *os << c.name; }

class TripWithAnOrderHeld : public AwaitedOutcomes,
                            public ::testing::WithParamInterface<TripCase> {};

// A courier holding an accepted order, on another screen than the home screen, goes to the
// background and back: the unfinished-order list opens on top, once, however many home screens
// hear the return and however often it comes before a home screen is seen again. A grab in
// flight over the trip still opens its task screen when it is won.
TEST_P(TripWithAnOrderHeld, TheListOpensOnTopOnce) {
    const TripCase& c = GetParam();
    const std::string id =
        addSignedInCourier(c.courierType == 1 ? "13900000081" : "13800000081", 3, c.courierType);
    changeCourier(id, [](service::Courier& courier) { courier.currentOrders = 1; });
    const QString held =
        c.courierType == 1
            ? service->service()
                  .addJob({{"price", 60}, {"state", 3}, {"postmanId", QString::fromStdString(id)}})
                  .value("id")
                  .toString()
            : service->service()
                  .addOrder({{"type", 1}, {"state", 3}, {"postman", QString::fromStdString(id)}})
                  .value("id")
                  .toString();
    showHome();
    // The sign-in opens the list once per process; the courier closes it.
    ASSERT_TRUE(waitFor([&] { return quiet() && topClass() == c.list; }));
    nav->popToViewController(home, false);
    ASSERT_TRUE(waitFor([&] { return quiet() && top() == home.data(); }));
    ASSERT_EQ(HomePageViewController::orderListOpenedSinceAppear(), false);

    QPointer<platform::ui::ViewController> there;
    switch (c.place) {
        case Place::Mine:
            tap("leftBarButtonItem");
            break;
        case Place::Notices:
            tap("rightBarButtonItem");
            break;
        case Place::NearbyGrabInFlight: {
            service->service().addOrder({{"type", 1}});
            tap("ListButton");
            HomepageListViewTableViewController* list = nullptr;
            ASSERT_TRUE(waitFor([&] {
                list = window->findChild<HomepageListViewTableViewController*>();
                return quiet() && list && list->tableView()->numberOfRows() > 0;
            }));
            service->scriptHeld("/postman/order/catch", R"({"state":0,"msg":"抢单成功"})");
            QString error;
            ASSERT_TRUE(WidgetTree::tap(list->grabButton(0), &error)) << error.toStdString();
            ASSERT_TRUE(
                waitFor([&] { return service->requestsTo("/postman/order/catch").size() == 1; }));
            ASSERT_TRUE(platform::ui::ProgressHUD::isShown(list->view()));
            break;
        }
        case Place::TaskCancelPopUp:
            if (c.courierType == 1) {
                BusinessOrderDetailHelper::manager().businessId = held;
                nav->pushViewController(new BusinessOrderDetailsTableViewController, false);
            } else {
                auto& task = OrderDetailHelper::shareOrderDefault();
                task.OrderId = held;
                task.orderState = 3;
                task.orderType = 1;
                nav->pushViewController(new WorkDetailsViewController, false);
            }
            ASSERT_TRUE(waitFor([&] { return quiet(); }));
            tap("rightBarButtonItem");
            advance(300);
            ASSERT_EQ(platform::ui::PhoneWindow::overlaysOf(top()).size(), 1)
                << "its cancel pop-up open";
            break;
    }
    advance(400);
    there = top();
    ASSERT_NE(there.data(), home.data());
    const int inFlight = c.place == Place::NearbyGrabInFlight ? 1 : 0;
    const auto calm = [&] {
        processEvents();
        if (nav->isTransitioning()) advance(platform::ui::NavigationController::kTransitionMs);
        return !nav->isTransitioning() && platform::RequestManager::allInFlight() <= inFlight;
    };
    ASSERT_TRUE(waitFor(calm));

    // The trip, as the application delegate tells it; the return twice over, as when it comes
    // again before any home screen is seen.
    for (int returns = 1; returns <= 2; ++returns) {
        SCOPED_TRACE(returns);
        if (returns == 1) {
            post("GoHomepage");
            post("newRmindState");
            advance(1000);
        }
        post("goOrderList");
        post("notificationSpeechSynthesizer");
        advance(1000);
        ASSERT_TRUE(waitFor(calm));
        EXPECT_EQ(topClass(), c.list) << stackClasses().join(' ').toStdString();
        EXPECT_EQ(stackClasses().count(QString::fromLatin1(c.list)), 1)
            << stackClasses().join(' ').toStdString();
        EXPECT_TRUE(HomePageViewController::orderListOpenedSinceAppear());
    }
    if (c.place == Place::TaskCancelPopUp) {
        // Its pop-up is covered with it, never over the list: it holds the screen no longer,
        // which may have gone with its pop-up.
        if (there) EXPECT_TRUE(platform::ui::PhoneWindow::overlaysOf(there).isEmpty());
    } else {
        EXPECT_TRUE(there) << "what the courier was on stays beneath";
    }

    if (c.place == Place::NearbyGrabInFlight) {
        // The grab is won after the trip: its task screen comes over the list.
        service->releaseHeld();
        ASSERT_TRUE(waitFor([&] { return quiet(); }));
        EXPECT_EQ(topClass(), "WorkDetailsViewController")
            << stackClasses().join(' ').toStdString();
        EXPECT_EQ(stackClasses().count(QString::fromLatin1(c.list)), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, TripWithAnOrderHeld,
    ::testing::Values(
        TripCase{"MinePage", 0, Place::Mine, "ListViewController"},
        TripCase{"NoticePage", 0, Place::Notices, "ListViewController"},
        TripCase{"NearbyListWithAGrabInFlight", 0, Place::NearbyGrabInFlight, "ListViewController"},
        TripCase{"TaskScreenWithItsCancelPopUp", 0, Place::TaskCancelPopUp, "ListViewController"},
        TripCase{"ProviderOnTheMinePage", 1, Place::Mine, "BusinessDetailViewController"},
        TripCase{"ProviderOnTheNoticePage", 1, Place::Notices, "BusinessDetailViewController"},
        TripCase{"ProviderOnAJobWithItsCancelPopUp", 1, Place::TaskCancelPopUp,
                 "BusinessDetailViewController"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
