#pragma once
// The task screen of the current errand order ("任务详情"). It hosts the current-task page
// (NowWorkTableViewController) above its bottom action button and owns everything around
// it: the bottom button, the cancel pop-up with POST "/postman/order/cancel", the
// receiver-code pop-up with the code request (type 1), its 60 s resend countdown and
// POST "/postman/order/sendto", the request watchdog and the warning view.
//
// Bottom title on each appearance, from the frame's record (arrival null: not recorded):
//   no arrival -> "已到达取货地点"; arrived, state 3: type 1/3 "已取货", type 2 "已采购";
//   state 4 -> "已送达"; state 5 -> "继续接单"; anything else keeps the title.
// Shown again (after being covered, or back from the background) the frame reads its order
// again through its page and shows it as the service holds it: an order no longer the
// courier's (cancelled, open again, refused as not his) reads "订单已失效，返回首页", offers
// no step (no cancel, the code pop-up closed) and leads to a fresh home screen.
// A tap acts by the title it reads: "已到达取货地点" posts "FinishArrive", "已取货"/"已采购"
// posts "HasBeenPurchasing", "已送达" opens the code pop-up, "继续接单" posts "imageClear"
// and pushes a fresh home screen.
//
// The frame and its page talk through the frame's notification scope (NotificationScope):
// the page acts on the frame's posts and, on sender-less posts ("GoHomepage" from the
// application delegate), only while this frame is on top of its navigation stack. The
// frame takes "buttonHide", "stateChange", "stateChange2", "arriveSuceess" and "taskStateRead"
// under the same rule (its own page posts them through the scope).
// The cancel, the delivery and the receiver's code are sent through changes::send (the cancel
// and the delivery under the page's steps() guard, which the arrival and the take share): a
// delivery or cancel whose outcome is unknown (answer lost, time-out) keeps the progress
// overlay while the order is read again, and the page shows it as read ("taskStateRead": the
// bottom title by the state read; a delivered order closes the code pop-up). After a cancel,
// an order the service no longer gives as the courier's (or gives cancelled) is a cancel that
// went through, shown as an accepted one; an order not read says that nobody can tell. "code"
// names the order whose receiver the code was asked for: only the frame of that order starts
// its countdown; a code request whose outcome is unknown counts as sent (CodeRequest.h).
//
// The frame works on its own record of the task (`task()`): a copy of OrderDetailHelper taken
// when the frame is made, the moment it is opened for an order, and handed to its page, which
// writes its replies there. Its bottom title, the cancel, the delivery and the receiver's
// code read only that record, never the holder a task opened later refills.
//
// The receiver's code goes only to the record's receiverPhone; with none, nothing is sent and
// the courier is told so.
//
// Widget names: NowWorkTotalButton, rightBarButtonItem ("取消订单"), leftBarButtonItem,
// maskingView, VerificationCodePopUpView, codeRemindLabel, getVerificationCodeTextField,
// getCodeButton, verificationCodeActivityIndicatorView, timeDownLabel, bottomLabel,
// certainButton, cancelImageView, daohangPopUpView, daohangQuView, daohangShouView,
// daohangCancelImageView; the cancel pop-up's viewE, cancelOrderRemindLabel, textView,
// submitButton, cancelButton1; warningView / warningText.

#include <QPointer>
#include <memory>

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"
#include "core/TaskReadBack.h"
#include "platform/clock/Clock.h"

class NowWorkTableViewController;
class OrderDetailHelper;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace platform {
class NotificationScope;
}
namespace platform::ui {
class BarButtonItem;
class Button;
class CustomAlertView;
class ImageView;
class Label;
class View;
}  // namespace platform::ui

class WorkDetailsViewController : public RequestScreen {
    Q_OBJECT
  public:
    static constexpr int kResendSeconds = 60;
    static constexpr int kWatchdogSeconds = 30;
    static constexpr int kBottomHeight = 60;

    explicit WorkDetailsViewController(QObject* parent = nullptr);
    ~WorkDetailsViewController() override;

    // The page, created on first use as the frame's child.
    NowWorkTableViewController* nowWorkVC();

    // The bottom button.
    void NowWorkTotalClick();
    void backClick();
    // Notifications from the page and the code screens.
    void buttonHide();
    void stateChange();
    void stateChange2();
    void arriveSuccess();
    void codeWithGetCode1();
    void countDown();
    // The cancel pop-up.
    void cancelOrderBtn();
    void cancelButton();
    void cancelOrderButton();
    // The receiver-code pop-up.
    void changeMaskingView();
    void CanceltapClick();
    void tapGoDaoHangCancel();
    void getVerificationCode();
    void certainButton();
    void setupNetWork();
    void GoDaohangQuButton();
    void GoDaohangShouButton();

    // The task this frame was opened for (see above).
    const OrderDetailHelper& task() const;
    qint64 secondsCountDown() const { return secondsCountDown_; }
    bool isCountingDown() const { return countDownTimer.isActive(); }
    platform::NotificationScope* scope() const { return scope_; }

    platform::ui::Button* NowWorkTotalButton = nullptr;
    platform::ui::BarButtonItem* cancelOrderItem = nullptr;
    platform::ui::View* maskingView = nullptr;
    platform::ui::View* VerificationCodePopUpView = nullptr;
    QLabel* codeRemindLabel = nullptr;
    QLineEdit* getVerificationCodeTextField = nullptr;
    platform::ui::Button* getCodeButton = nullptr;
    platform::ui::ImageView* verificationCodeActivityIndicatorView = nullptr;
    platform::ui::Label* timeDownLabel = nullptr;
    platform::ui::Label* bottomLabel = nullptr;
    platform::ui::Button* certainButtonView = nullptr;
    platform::ui::ImageView* cancelImageView = nullptr;
    platform::ui::View* daohangPopUpView = nullptr;
    platform::ui::View* daohangQuView = nullptr;
    platform::ui::View* daohangShouView = nullptr;
    platform::ui::ImageView* daohangCancelImageView = nullptr;

    QPointer<platform::ui::CustomAlertView> alert2;
    QPointer<platform::ui::View> viewE;
    QLabel* cancelOrderRemindLabel = nullptr;
    QTextEdit* textView = nullptr;
    platform::ui::Button* submitButton = nullptr;
    platform::ui::Button* cancelButton1 = nullptr;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void applicationWillEnterForeground() override;
    QList<platform::ui::ViewController*> childViewControllersForAppearance() const override;

  private:
    void configuration();
    void buildBottomAndPopUps();
    void setCancelOrderView();
    void setTitleByType();
    void setCountdownShown(bool counting);
    void sendCancel();
    void cancelWentThrough();  // "取消成功" and a fresh home screen
    // The bottom title (and the cancel item) by the task's state.
    void showTaskState();
    void taskStateRead();
    // Shown again: the order read again; one no longer the courier's shown so (showGone).
    void readOnShow();
    void showGone();
    void delivered();
    void post(const char* name);

    std::shared_ptr<OrderDetailHelper> record_;
    NowWorkTableViewController* nowWorkVC_ = nullptr;
    platform::NotificationScope* scope_ = nullptr;
    platform::RequestManager* netManager = nullptr;
    platform::RequestManager* manger = nullptr;

    platform::RequestManager* manager = nullptr;
    platform::Timer countDownTimer;
    qint64 secondsCountDown_ = 0;
    bool shownBefore_ = false;
    bool gone_ = false;  // read as no longer the courier's
    changes::Guard codes_{QStringLiteral("收件人验证码")};
};
