// A task screen acts on the order it was opened for, and its pop-ups stay with it, with the
// real parts: order A is the courier's; order B is offered, its grab carried out at once and
// answered only later; meanwhile the courier opens A from his accepted orders. B's grab is
// won, and B's task screen comes on top of A's. Back on A, everything A's screen sends is for
// A, its button shows A's state, and A's pop-up was never over B's screen (nor over the SMS
// sign-in screen of a session found dead).

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "EndToEnd.h"
#include "dispatch/HomePageViewController.h"
#include "dispatch/lists/AcceptListTableViewController.h"
#include "dispatch/lists/ListViewController.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/WorkDetailsViewController.h"

namespace {

const std::string kCatch = "/postman/order/catch";
const std::string kCancel = "/postman/order/cancel";

class ScreenRecordEndToEnd : public EndToEnd {
  protected:
    void SetUp() override {
        EndToEnd::SetUp();
        courierId = launchOnDuty("13800000919");
        ASSERT_FALSE(courierId.empty());
    }

    bool run(const QString& script) {
        const DriveScript::Result result = attempt(script);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return result.ok;
    }
    // A step that may fail (a tap on what is not shown).
    DriveScript::Result attempt(const QString& script) {
        DriveScript runner(clock, out.path());
        runner.setVariable("courierId", QString::fromStdString(courierId));
        return runner.run(script);
    }

    platform::ui::NavigationController* nav() const {
        return qobject_cast<platform::ui::NavigationController*>(
            delegate->window()->rootViewController());
    }

    // No screen moving and every reply handled but `waited`.
    bool quiet(int waited = 0) {
        processEvents();
        if (nav()->isTransitioning()) advance(platform::ui::NavigationController::kTransitionMs);
        return !nav()->isTransitioning() && platform::RequestManager::allInFlight() <= waited;
    }

    template <typename Screen>
    Screen* top() const {
        return qobject_cast<Screen*>(nav()->topViewController());
    }

    QJsonObject body(const std::string& path, size_t index) const {
        const auto all = service->requestsTo(path);
        if (index >= all.size()) return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(all[index].body)).object();
    }

    // Order A, the courier's: only taken on (state 3), or taken at the pick-up point
    // (state 4, arrived).
    void holdOrderA(bool taken) {
        QJsonObject fields{{"postman", QString::fromStdString(courierId)},
                           {"type", 1},
                           {"state", taken ? 4 : 3},
                           {"phone", "13922220001"}};
        if (taken) fields.insert("arriveAt", "2026-12-16 09:30:00");
        orderA = service->service().addOrder(fields);
        idA = orderA.value("id").toString();
    }

    // B offered and grabbed on the home screen; the grab is carried out at once and its
    // answer held until released.
    bool grabBHeld() {
        if (!waitFor([&] { return quiet() && top<HomePageViewController>(); })) return false;
        if (!run(
                "post ${apiBase}/admin/orders {\"courierId\":\"${courierId}\",\"type\":1,"
                "\"startLatitude\":34.7476,\"startLongitude\":113.6253,\"phone\":\"13922220002\"}\n"
                "wait-text 抢单 20\n"))
            return false;
        service::ScriptedReply late;
        late.held = true;
        late.carryOut = true;
        service->script(kCatch, late);
        if (!run("tap circleButton\n")) return false;
        return waitFor([&] { return service->requestsTo(kCatch).size() == 1; });
    }

    // Meanwhile the courier opens A from his accepted orders (the mine page's order entry).
    bool openAFromTheList() {
        nav()->pushViewController(new ListViewController, false);
        AcceptListTableViewController* list = nullptr;
        int row = -1;
        const bool listed = waitFor([&] {
            if (!quiet(1)) return false;
            list = delegate->window()->findChild<AcceptListTableViewController*>();
            if (!list) return false;
            for (int i = 0; i < list->rows().size(); ++i)
                if (list->rows().at(i).ID == idA) row = i;
            return row >= 0;
        });
        if (!listed) return false;
        list->didSelectRow(row);
        if (!waitFor([&] { return quiet(1) && top<WorkDetailsViewController>(); })) return false;
        taskA = top<WorkDetailsViewController>();
        return true;
    }

    // B's grab answered: its task screen comes on top of A's.
    bool bWon() {
        service->releaseHeld();
        return waitFor([&] {
            auto* t = top<WorkDetailsViewController>();
            return quiet() && t && t != taskA.data();
        });
    }

    QPointer<platform::ui::CustomAlertView> cancelPopUp() const {
        const auto open = platform::ui::CustomAlertView::presented(delegate->window());
        return open.size() == 1 ? open.first() : nullptr;
    }

    std::string courierId;
    QJsonObject orderA;
    QString idA;
    QPointer<WorkDetailsViewController> taskA;
};

}  // namespace

// Back to A from B's screen and cancel: the cancel carries A's id; B stays the courier's.
TEST_F(ScreenRecordEndToEnd, BackOnAItsCancelIsForA) {
    holdOrderA(false);
    ASSERT_TRUE(grabBHeld());
    ASSERT_TRUE(openAFromTheList());
    ASSERT_TRUE(bWon());
    ASSERT_TRUE(run("tap leftBarButtonItem\nadvance 1\n"));
    ASSERT_TRUE(waitFor([&] { return quiet() && top<WorkDetailsViewController>() == taskA; }));
    EXPECT_EQ(taskA->NowWorkTotalButton->title(), QStringLiteral("已到达取货地点"));

    ASSERT_TRUE(
        run("tap rightBarButtonItem\nadvance 0.3\ntype textView 顾客改约\ntap submitButton\n"
            "wait-text 取消成功 20\n"));
    ASSERT_EQ(service->requestsTo(kCancel).size(), 1u);
    EXPECT_EQ(body(kCancel, 0).value("id").toString(), idA);
}

// A's cancel pop-up is open when B's screen is added: it is not over B's screen; it comes
// back with A, and what it sends is for A.
TEST_F(ScreenRecordEndToEnd, APopUpOpenWhenBIsAddedIsCoveredAndComesBackWithA) {
    holdOrderA(false);
    ASSERT_TRUE(grabBHeld());
    ASSERT_TRUE(openAFromTheList());
    ASSERT_TRUE(run("tap rightBarButtonItem\nadvance 0.3\ntype textView 顾客改约\n"));
    QPointer<platform::ui::CustomAlertView> popUp = cancelPopUp();
    ASSERT_TRUE(popUp && popUp->isVisible());

    ASSERT_TRUE(bWon());
    ASSERT_TRUE(popUp) << "covered with its screen, not closed";
    EXPECT_FALSE(popUp->isVisible()) << "A's pop-up over B's task screen";
    EXPECT_TRUE(platform::ui::PhoneWindow::overlaysOf(taskA).isEmpty());
    EXPECT_FALSE(attempt("tap submitButton\n").ok) << "nothing of A's pop-up can be tapped over B";
    EXPECT_TRUE(service->requestsTo(kCancel).empty());

    ASSERT_TRUE(run("tap leftBarButtonItem\nadvance 1\n"));
    ASSERT_TRUE(waitFor([&] { return quiet() && top<WorkDetailsViewController>() == taskA; }));
    ASSERT_TRUE(popUp && popUp->isVisible()) << "back with A";
    ASSERT_TRUE(run("tap submitButton\nwait-text 取消成功 20\n"));
    ASSERT_EQ(service->requestsTo(kCancel).size(), 1u);
    EXPECT_EQ(body(kCancel, 0).value("id").toString(), idA);
    EXPECT_EQ(body(kCancel, 0).value("reason").toString(), QStringLiteral("顾客改约"));
}

// A taken at the pick-up point (state 4): back on A after B's screen, A's button shows A's
// state ("已送达") and its tap asks for A's receiver's code and delivers A.
TEST_F(ScreenRecordEndToEnd, ATakenBackOnAItsButtonAndItsStepAreA) {
    holdOrderA(true);
    ASSERT_TRUE(grabBHeld());
    ASSERT_TRUE(openAFromTheList());
    ASSERT_EQ(taskA->NowWorkTotalButton->title(), QStringLiteral("已送达"));
    ASSERT_TRUE(bWon());
    EXPECT_EQ(top<WorkDetailsViewController>()->NowWorkTotalButton->title(),
              QStringLiteral("已到达取货地点"))
        << "B's own state";
    ASSERT_TRUE(run("tap leftBarButtonItem\nadvance 1\n"));
    ASSERT_TRUE(waitFor([&] { return quiet() && top<WorkDetailsViewController>() == taskA; }));
    EXPECT_EQ(taskA->NowWorkTotalButton->title(), QStringLiteral("已送达"));

    const std::string phoneA = orderA.value("phone").toString().toStdString();
    ASSERT_TRUE(run("tap NowWorkTotalButton\nadvance 0.3\ntap getCodeButton\n"));
    ASSERT_TRUE(waitFor([&] { return quiet() && !service->codeFor(phoneA, 1).empty(); }));
    EXPECT_TRUE(service->requestsTo("/postman/order/arrive").empty());
    ASSERT_TRUE(run(QStringLiteral("type getVerificationCodeTextField %1\ntap certainButton\n"
                                   "wait-text 订单已完成 20\n")
                        .arg(QString::fromStdString(service->codeFor(phoneA, 1)))));
    const auto delivered = service->requestsTo("/postman/order/sendto");
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(body("/postman/order/sendto", 0).value("id").toString(), idA);
}

// A's cancel pop-up is open when the home screen beneath finds the session dead: the SMS
// sign-in screen is added on top, and the pop-up is not over it; nothing is sent.
TEST_F(ScreenRecordEndToEnd, APopUpIsNeverOverTheSignInScreen) {
    holdOrderA(false);
    ASSERT_TRUE(waitFor([&] { return quiet() && top<HomePageViewController>(); }));
    ASSERT_TRUE(openAFromTheList());
    ASSERT_TRUE(run("tap rightBarButtonItem\nadvance 0.3\ntype textView 顾客改约\n"));
    QPointer<platform::ui::CustomAlertView> popUp = cancelPopUp();
    ASSERT_TRUE(popUp && popUp->isVisible());

    service->scriptJson("/login", R"({"state":3,"msg":"登录已失效,请重新登录"})");
    delegate->homepageVC()->useZiDongDenglu();
    ASSERT_TRUE(waitFor([&] {
        return quiet() &&
               QString::fromLatin1(nav()->topViewController()->metaObject()->className()) ==
                   "RegisterViewController";
    }));
    EXPECT_FALSE(popUp && popUp->isVisible()) << "A's pop-up over the sign-in screen";
    EXPECT_FALSE(attempt("tap submitButton\n").ok);
    EXPECT_TRUE(service->requestsTo(kCancel).empty());
}
