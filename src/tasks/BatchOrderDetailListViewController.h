#pragma once
// The screen of a batch ("批量单") or en-route order ("顺风单"): the member orders of the
// bundle its record names (see below), the pick-up of the whole bundle, the receipt of
// each member confirmed with the code its receiver gets by SMS, calls to the sender, the
// receivers and the service hotline, the share when the bundle is done and the way back
// to work. It sets no title and keeps the navigation stack's back button.
//
// Each appearance shows what it holds and asks for GET "/order/batch/detail" again; a reply
// sets the rows, and the bottom buttons: batch state 3 "已取货" / "联系发件人", 5 "去接单" /
// "分享" (and the finished row kind), then any member in state 4 puts "联系客服" on the
// right. A reply whose "state" is not 0 leaves rows, buttons and the last reply as they
// were and shows its "msg". Both buttons act by the title they show at the tap.
//
// Rows: BatchOrderListCell (338 points) while its record's orderState is 3,
// BatchOrderListTakeCell otherwise (387 points for 4 and 5, 338 for any other state).
//
// Nothing goes out without its subject: no pick-up before a detail reply has named the
// batch, no call without a number (the sender's of the last reply, the member's, the
// "hotline" setting), no code request without the member's receiver phone, no code
// submission without a member.
//
// The screen works on its own record of the batch (`task()`): a copy of OrderDetailHelper
// taken when the screen is made, the moment it is opened for a batch. Its rows, buttons, the
// pick-up, the member being confirmed (its receiver phone and id) and the receipt read only
// that record; its replies write it, and the holder too while the holder still names that
// batch (OrderDetailHelper::writeReply). What another screen puts in the holder changes
// nothing here.
//
// The pick-up, the receipts and the receivers' codes are sent through changes::send: each once
// at a time, under the progress overlay and its watchdog; a refusal shows its "msg". A
// pick-up or receipt whose outcome is unknown (answer lost, time-out) reads the batch again
// under the progress overlay before either can be sent again: the rows and buttons as the
// reply sets them, a bundle picked up as after an accepted pick-up ("取货成功"), and the
// code pop-up closed once its member is delivered ("订单已完成"); a batch not read says that
// nobody can tell. A code request whose outcome is unknown counts as sent (CodeRequest.h).
//
// An accepted receipt posts "VerificationCode" through this screen's own notification
// scope, so no errand task page takes it for its own order. "code" names the member whose
// receiver the code was asked for (CodeRequest.h): only the screen of that member's batch
// starts its 60 s countdown on it.
//
// Widget names: batchOrderDetailListTableView, batchLeftButton, batchRightButton,
// batchMaskingView, batchMaskingImageView, batchRemindLabel, batchGetCodeTextField,
// batchGetCodeButton, getTimeLeftLabel, timeDownLabel, getTimeRightLabel, batchCancelButton,
// batchMaskingSureButton; in the rows those of the two cell classes.

#include <QList>
#include <memory>

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"
#include "core/records/BatchOrderDetailModel.h"
#include "core/records/InOrderDetailModel.h"
#include "platform/clock/Clock.h"

class OrderDetailHelper;
class QLineEdit;

namespace platform {
class NotificationScope;
}
namespace platform::ui {
class Button;
class Label;
class TableView;
class TableViewCell;
class View;
}  // namespace platform::ui
namespace tasks {
class OrderPictureView;
}

class BatchOrderDetailListViewController : public RequestScreen {
    Q_OBJECT
  public:
    static constexpr int kResendSeconds = 60;
    static constexpr int kBottomHeight = 50;

    explicit BatchOrderDetailListViewController(QObject* parent = nullptr);
    ~BatchOrderDetailListViewController() override;

    // Requests.
    void setNetWorkBatch();  // GET "/order/batch/detail?id=" with its record's OrderId
    // Its reply: a refusal keeps the rows and says why; a batch fills the rows and buttons.
    void batchDetailReplied(const QJsonValue& reply);
    void setupNetWorkCode();  // POST "/postman/order/sendto" for the member being confirmed
    // The row kind of its record's orderState.
    void registerNib();

    // Bottom buttons, by the title they show.
    void batchRightButton();
    void BatchLeftButton();
    // Row buttons: each acts on the member of the row holding `button`.
    void SureClick(QWidget* button);
    void contactReceiverPhoneButtonClick(QWidget* button);
    // The receipt pop-up.
    void senderCodeButton();
    void getCodeCertainButton();
    void cancelCodeButton();
    void codeWithGetCode2();
    void countDown();

    const std::shared_ptr<BatchOrderDetailModel>& batchOrderDetailModel() const {
        return batchOrderDetailModel_;
    }
    const QList<InOrderDetailModel>& batchOrderListAry() const { return batchOrderListAry_; }
    qint64 secondsCountDown() const { return secondsCountDown_; }
    bool isCountingDown() const { return countDownTimer.isActive(); }
    platform::NotificationScope* scope() const { return scope_; }
    const QString& batchId() const { return batchId_; }
    const OrderDetailHelper& task() const { return *record_; }
    OrderDetailHelper& record() { return *record_; }

    platform::ui::TableView* batchOrderDetailListTableView = nullptr;
    platform::ui::Button* batchLeftButton = nullptr;
    platform::ui::Button* batchRightButtonView = nullptr;  // objectName "batchRightButton"
    platform::ui::View* batchMaskingView = nullptr;
    tasks::OrderPictureView* batchMaskingImageView = nullptr;
    platform::ui::Label* batchRemindLabel = nullptr;
    QLineEdit* batchGetCodeTextField = nullptr;
    platform::ui::Button* batchGetCodeButton = nullptr;
    platform::ui::Label* getTimeLeftLabel = nullptr;
    platform::ui::Label* timeDownLabel = nullptr;
    platform::ui::Label* getTimeRightLabel = nullptr;
    platform::ui::Button* batchCancelButton = nullptr;
    platform::ui::Button* batchMaskingSureButton = nullptr;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Back from the background: read again, as at every appearance.
    void applicationWillEnterForeground() override { setNetWorkBatch(); }

  private:
    void buildBottomButtons();
    void buildReceiptPopUp();
    platform::ui::TableViewCell* cellForRow(platform::ui::TableView* table, int row);
    void reloadTable();
    void setCountdownShown(bool counting);
    void setButtonsByReply();
    void batchTake();
    void pickedUp();  // an accepted pick-up: "取货成功", the rows of picked-up members
    // Whether `id` names a member of this screen's batch (or the one being confirmed).
    bool isOwnMember(const QString& id) const;
    void share();
    const InOrderDetailModel* memberOf(QWidget* button) const;

    std::shared_ptr<BatchOrderDetailModel> batchOrderDetailModel_;
    QList<InOrderDetailModel> batchOrderListAry_;
    std::shared_ptr<OrderDetailHelper> record_;  // this screen's record (see above)
    QString batchId_;                            // the batch of its record
    platform::RequestManager* batchManager = nullptr;
    platform::RequestManager* batchTakeManager = nullptr;
    platform::RequestManager* batchCodeManager = nullptr;
    platform::NotificationScope* scope_ = nullptr;
    platform::Timer countDownTimer;
    qint64 secondsCountDown_ = 0;
    // The guards of the screen's changes (changes::send): the pick-up and the receipts share
    // one; the receivers' codes have their own.
    changes::Guard steps_{QStringLiteral("批量单步骤")};
    changes::Guard codes_{QStringLiteral("收件人验证码")};
};
