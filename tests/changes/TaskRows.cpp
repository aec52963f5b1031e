// The task screens' steps, in the task screens' world: the arrival, the take, the delivery,
// an errand's cancel and a batch's pick-up; and a job's cancel in the job screens' world.

#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <optional>

#include "BatchScreenEnv.h"
#include "ChangeRow.h"
#include "JobsTestEnv.h"
#include "core/ChangeList.h"
#include "dispatch/HomePageViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

using platform::ui::WidgetTree;

namespace change_table {
namespace {

constexpr const char* kArrived = "2026-06-14 11:00:00";

class TaskRow : public EnvRow<BatchScreenEnv> {
  protected:
    std::optional<QJsonObject> held() const {
        return service->service().order(order.value("id").toString().toStdString());
    }
    int heldState() const { return held() ? held()->value("state").toInt() : -99; }
    // The control again, if the courier can reach it.
    void tapIfThere(const char* name) {
        if (WidgetTree::tap(window.get(), QString::fromLatin1(name))) processEvents();
    }
    void tapNow(const char* name) {
        ASSERT_TRUE(tapWithoutEvents(window.get(), QString::fromLatin1(name)));
    }
    std::string readPath() const override { return "/order/detailWithPostman"; }

    QJsonObject order;
};

// 已到达取货地点: the order holds the arrival, and the page shows the pick-up card.
class Arrival : public TaskRow {
  public:
    void open() override {
        order = grabOrder();
        openTask();
        ASSERT_EQ(title(), "已到达取货地点");
    }
    void send() override { tapNow("NowWorkTotalButton"); }
    void again() override { tapIfThere("NowWorkTotalButton"); }
    bool carriedOut() override { return held() && held()->contains("arriveAt"); }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) {
            EXPECT_EQ(title(), "已到达取货地点");
            return;
        }
        EXPECT_EQ(frame->nowWorkVC()->card(), NowWorkTableViewController::Card::Buy);
        EXPECT_EQ(title(), "已取货");
    }
};

// 已取货 with a goods photo: the order is taken, and the page shows the delivery card.
class Take : public TaskRow {
  public:
    void open() override {
        order = grabOrder({{"arriveAt", kArrived}});
        openTask();
        ASSERT_EQ(frame->nowWorkVC()->card(), NowWorkTableViewController::Card::Buy);
        putPhotos(frame->nowWorkVC(), {photoFile("a.png")});
    }
    void send() override { tapNow("NowWorkTotalButton"); }
    void again() override { tapIfThere("NowWorkTotalButton"); }
    bool carriedOut() override { return heldState() == 4; }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) {
            EXPECT_EQ(frame->nowWorkVC()->card(), NowWorkTableViewController::Card::Buy);
            return;
        }
        EXPECT_TRUE(alertTitles().contains("已采购成功")) << alertTitles().join(',').toStdString();
        EXPECT_EQ(frame->nowWorkVC()->card(), NowWorkTableViewController::Card::Distribution);
        EXPECT_EQ(title(), "已送达");
    }
};

// 确定 with the receiver's code: the order is delivered, and the task screen shows it finished.
class Delivery : public TaskRow {
  public:
    void open() override {
        order = grabOrder({{"state", 4}, {"arriveAt", kArrived}});
        openTask();
        ASSERT_TRUE(tap("NowWorkTotalButton"));
        ASSERT_TRUE(tap("getCodeButton"));
        ASSERT_TRUE(waitSent("/code"));
        settle();
        const std::string code = service->codeFor(order.value("phone").toString().toStdString(), 1);
        ASSERT_TRUE(WidgetTree::typeText(frame->getVerificationCodeTextField,
                                         QString::fromStdString(code)));
    }
    void send() override { tapNow("certainButton"); }
    void again() override { tapIfThere("certainButton"); }
    bool carriedOut() override { return heldState() == 5; }
    void after(Outcome outcome) override {
        if (outcome != Outcome::Refused) {
            EXPECT_TRUE(alertTitles().contains("订单已完成"))
                << alertTitles().join(',').toStdString();
            EXPECT_EQ(title(), "继续接单");
        }
        advance(60000);  // the code's countdown ends
    }
};

// 取消订单 with a reason: the order is no longer the courier's, and a home screen comes.
class ErrandCancel : public TaskRow {
  public:
    void open() override {
        order = grabOrder();
        openTask();
    }
    void send() override {
        ASSERT_TRUE(tap("rightBarButtonItem"));
        tapNow("submitButton");
    }
    // 取消订单 and 提交 again, as fast as a finger: no event runs between the taps.
    void again() override {
        if (WidgetTree::tap(window.get(), "rightBarButtonItem"))
            WidgetTree::tap(window.get(), "submitButton");
    }
    bool carriedOut() override { return heldState() == 2; }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) {
            EXPECT_EQ(nav->topViewController(), frame.data());
            return;
        }
        EXPECT_TRUE(alertTitles().contains("取消成功")) << alertTitles().join(',').toStdString();
        EXPECT_TRUE(frame.isNull() || nav->topViewController() != frame.data());
        bool homeShown = false;
        for (auto* screen : nav->viewControllers())
            homeShown = homeShown || qobject_cast<HomePageViewController*>(screen);
        EXPECT_TRUE(homeShown);
    }
};

// A batch's 取货: the batch is taken, and its screen shows its orders picked up.
class BatchPickUp : public TaskRow {
  public:
    void open() override {
        bundle = holdBatch(1, 2);
        openBatch(bundle.value("id").toString(), 3);
    }
    void send() override { tapNow("batchRightButton"); }
    void again() override {
        if (batch) batch->batchRightButton();
    }
    bool carriedOut() override {
        const auto held = service->service().batch(bundle.value("id").toString().toStdString());
        return held && held->value("state").toInt() == 4;
    }
    std::string readPath() const override { return "/order/batch/detail"; }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) {
            EXPECT_NE(right(), QStringLiteral("联系客服"));
            return;
        }
        EXPECT_TRUE(alertTitles().contains("取货成功")) << alertTitles().join(',').toStdString();
        EXPECT_EQ(right(), QStringLiteral("联系客服"));
    }

  private:
    QJsonObject bundle;
};

// A job's 取消 with a reason: the job is cancelled, and its screen says so.
class JobCancel : public EnvRow<JobsTestEnv> {
  public:
    void open() override {
        job = addJob();
        detail = openDetail(job);
    }
    void send() override {
        ASSERT_TRUE(tap("rightBarButtonItem"));
        ASSERT_TRUE(tapWithoutEvents(window.get(), "submitButton"));
    }
    void again() override {
        if (WidgetTree::tap(window.get(), "rightBarButtonItem"))
            WidgetTree::tap(window.get(), "submitButton");
    }
    bool carriedOut() override {
        const auto held = service->service().job(job.toStdString());
        return held && held->value("state").toInt() == -1;
    }
    std::string readPath() const override { return kDetail; }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) {
            EXPECT_EQ(nav->topViewController(), detail.data());
            return;
        }
        // Cancelled: shown as an accepted cancel, a fresh home screen in its place.
        EXPECT_TRUE(showing(QStringLiteral("服务取消成功")));
        advance(400);
        EXPECT_EQ(topClass(), "HomePageViewController");
    }

  private:
    QString job;
    QPointer<BusinessOrderDetailsTableViewController> detail;
};

[[maybe_unused]] const bool rows = addRow<Arrival>("POST", "/postman/order/arrive") &&
                                   addRow<Take>("POST", "/postman/order/take") &&
                                   addRow<Delivery>("POST", "/postman/order/sendto") &&
                                   addRow<ErrandCancel>("POST", "/postman/order/cancel") &&
                                   addRow<BatchPickUp>("GET", "/postman/order/batch/take") &&
                                   addRow<JobCancel>("POST", "/postman/business/cancel");

}  // namespace
}  // namespace change_table
