// The balance page's withdrawal, in the money pages' world.

#include <QPointer>

#include "ChangeRow.h"
#include "MoneyTestEnv.h"
#include "centre/BalanceAndCardViewController.h"
#include "core/ChangeList.h"
#include "platform/ui/CustomAlertView.h"

namespace change_table {
namespace {

class Withdrawal : public EnvRow<MoneyTestEnv> {
  public:
    static constexpr const char* kPassword = "258369";

    void open() override {
        signInCourier(1000, "6222020200112233445", "中国工商银行");
        service->service().money().setWithdrawPassword(courierId, kPassword);
        page = MoneyTestEnv::open<BalanceAndCardViewController>();
        ASSERT_EQ(textOf("balanceLabel"), "1000.0");
    }
    void send() override {
        tap("getMoneyButton");
        ASSERT_TRUE(dialogOpen());
        type("password", kPassword);
        type("amount", "100");
        ASSERT_TRUE(tapWithoutEvents(window.get(), "addTipButton"));
    }
    void again() override {
        if (!page) return;
        page->getMoneyButtonAction();
        if (!dialogOpen()) return;
        // A dialog open again: the courier goes on and confirms.
        type("password", kPassword);
        type("amount", "100");
        tapWithoutEvents(window.get(), "addTipButton");
    }
    bool carriedOut() override { return courier().balance == 900; }
    std::string readPath() const override { return "/profile"; }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) {
            EXPECT_EQ(textOf("balanceLabel"), "1000.0");
            return;
        }
        // The balance the service holds, and words that say the withdrawal was made.
        EXPECT_EQ(textOf("balanceLabel"), "900.0");
        EXPECT_TRUE(says(QString::fromUtf8(changes::kWithdrawMadeText)));
        EXPECT_FALSE(says(QStringLiteral("请求超时，请检查网络")));
    }

  private:
    bool dialogOpen() const {
        return !platform::ui::CustomAlertView::presented(window.get()).isEmpty();
    }
    QPointer<BalanceAndCardViewController> page;
};

[[maybe_unused]] const bool withdrawal = addRow<Withdrawal>("POST", "/postman/withdraw");

}  // namespace
}  // namespace change_table
