#pragma once
// The balance page ("我的余额"): balance, total revenue and the bound bank card, from the
// courier's profile, fetched each time the page is about to be shown (overlay, 30 s
// watchdog). A tap on the balance area opens the bills; the withdraw button opens the card
// binding page (no card), refuses a balance of 100 or less, or shows the withdrawal dialog
// (password and amount; "/postman/withdraw"); the card button opens the card binding page.
//
// A withdrawal whose outcome is unknown (its answer lost, or given up at its time limit) may
// have been carried out: the balance is read again at once, under the progress overlay, and
// the withdraw button does nothing until it has come; the read leaves the watchdog as the
// failure left it.
//
// A profile reply whose "state" is not 0 shows its "msg" in the warning view and changes
// nothing: `getModel` and the labels keep the last good profile. A reply without a courier
// record is ignored likewise.
//
// Widget names: BalanceDetailsView, balanceLabel, totalRevenueLabel, cardsNumberLabel,
// getMoneyButton, bindingButton; in the dialog (customAlertView): withdrawView, password,
// amount, cancelTipButton ("取消"), addTipButton ("确定").

#include <QPointer>

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"
#include "core/records/GetPostmanDetailsModel.h"

class QLineEdit;

namespace platform::ui {
class Button;
class CustomAlertView;
class Label;
class View;
}  // namespace platform::ui

class BalanceAndCardViewController : public RequestScreen {
    Q_OBJECT
  public:
    static inline const char* kTooLittle = "余额小于100，不能提现";
    static inline const char* kUnbound = "未绑定";

    explicit BalanceAndCardViewController(QObject* parent = nullptr);

    void getPostmanDetailsForNetWork();
    void tapclick();
    void getMoneyButtonAction();
    QWidget* createView();
    void addTipButton();
    void cancelTipButton();
    void postManShenQingTiXian();
    void bindingButtonAction();

    // The profile request's success routine, with the parsed reply.
    // "%@************%@": the first and the last four characters; null below 4 characters.
    static QString maskedCardNumber(const QString& number);

    GetPostmanDetailsModel getModel;
    platform::ui::View* BalanceDetailsView = nullptr;
    platform::ui::Label* balanceLabel = nullptr;
    platform::ui::Label* totalRevenueLabel = nullptr;
    platform::ui::Label* cardsNumberLabel = nullptr;
    platform::ui::Button* getMoneyButton = nullptr;
    platform::ui::Button* bindingButton = nullptr;
    QPointer<platform::ui::CustomAlertView> withdrawAlert;
    QPointer<QLineEdit> password;
    QPointer<QLineEdit> amount;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    void fill(const returnPostman& postman);
    void withdraw(const QString& amountText, const QString& passwordText);
    returnPostman shownPostman() const;
    // After a withdrawal whose outcome is unknown (answer lost, time-out).
    // A withdrawal unanswered, or its outcome being read.
    changes::Guard withdrawal_{QStringLiteral("提现")};

    platform::RequestManager* manager_ = nullptr;
};
