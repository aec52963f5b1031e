// The personal centre's referral SMS and password check, in the mine pages' world.

#include <QPointer>

#include "AccountBook.h"
#include "ChangeRow.h"
#include "MineTestEnv.h"
#include "centre/MineDetailCell.h"
#include "centre/MineTableViewController.h"
#include "centre/RecommendController.h"
#include "centre/SMSView.h"
#include "core/ChangeList.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"
#include "ReferralBook.h"

namespace change_table {
namespace {

class ReferralSms : public EnvRow<MineTestEnv> {
  public:
    static constexpr const char* kPhone = "13800000077";

    void open() override {
        signInCourier();
        page = MineTestEnv::open<RecommendController>();
        tap("SMSButton");
    }
    void send() override {
        type("textField", kPhone);
        ASSERT_TRUE(tapWithoutEvents(window.get(), "sendButton"));
    }
    void again() override {
        if (page && page->smsView) page->smsView->sendPhoneNumber();
    }
    bool carriedOut() override {
        for (const auto& referral : service->service().referrals().referrals())
            if (referral.phone == kPhone) return true;
        return false;
    }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) return;
        // Nothing the app can read tells: the referral's success, or the plain words.
        EXPECT_TRUE(says(QString::fromUtf8(changes::kReferUnknownText)) ||
                    says(QStringLiteral("推荐成功!")));
    }

  private:
    QPointer<RecommendController> page;
};

// The password pop-up in front of the profile page.
class PasswordCheck : public EnvRow<MineTestEnv> {
  public:
    static constexpr const char* kPassword = "246810";

    void open() override {
        signInCourier();
        service->service().accounts().setPassword(courierId, kPassword);
        page = MineTestEnv::open<MineTableViewController>();
    }
    void send() override {
        tap(static_cast<MineDetailCell*>(page->mineTableView->cellForRow(0))->mineLoginView);
        type("alertTextField0", kPassword);
        ASSERT_TRUE(tapWithoutEvents(window.get(), "alertAction1"));
    }
    void again() override {
        if (!page || !page->isInView()) return;
        auto* cell = static_cast<MineDetailCell*>(page->mineTableView->cellForRow(0));
        if (!cell) return;
        QString error;
        if (!platform::ui::WidgetTree::tap(cell->mineLoginView, &error)) return;
        events();
        if (!platform::ui::WidgetTree::find(window.get(), "alertTextField0")) return;
        type("alertTextField0", kPassword);
        tapWithoutEvents(window.get(), "alertAction1");
    }
    // The check counts a try as soon as it is received.
    bool carriedOut() override { return !service->requestsTo("/postman/verify").empty(); }
    bool refusalChangesNothing() override { return true; }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) {
            EXPECT_EQ(topClass(), "MineTableViewController");
            return;
        }
        // The check's answer never came: the profile page stays shut, and the courier is told
        // that the check failed, so that he tries again.
        EXPECT_EQ(topClass(), "MineTableViewController");
        EXPECT_TRUE(says(QStringLiteral("数据请求失败")) ||
                    says(QStringLiteral("请求超时，请检查网络")))
            << "the failed check is shown";
    }

  private:
    QPointer<MineTableViewController> page;
};

[[maybe_unused]] const bool referral = addRow<ReferralSms>("GET", "/refer/phone");
[[maybe_unused]] const bool check = addRow<PasswordCheck>("POST", "/postman/verify");

}  // namespace
}  // namespace change_table
