#pragma once
// The detail screen of a local-service job (title "订单详情"), one card in a table of one
// row: 700 points high while the job waits for the customer (state 3) or is confirmed (4),
// 750 otherwise. The card follows the last good detail reply and the four pushed job
// statuses ("businessConfirm", "businessChange", "businessFinish", "orderCancel"); from it
// the provider calls the customer, cancels the job with a reason (right bar button
// "取消订单", hidden for good once the customer has confirmed or any status came), shares
// the service's page and returns to a fresh home screen.
//
// The screen works on one job: the BusinessOrderDetailHelper::businessId of the moment it
// is made (opened for that job), kept whatever another screen puts in the holder later. Its detail
// requests and its cancellation name that job, and a pushed status that names another job is not
// for it (one that names no job is for every job detail).
//
// The cancel is sent through changes::send (its guard, overlay and watchdog); one whose
// outcome is unknown (answer lost, time-out) reads the job again under the progress overlay: a
// job the service holds cancelled (state -1) is a cancel that went through, shown as an
// accepted one; a job not read says that nobody can tell.
//
// Widget names: the card's parts (BusinessOrderDetailsCell.h), tableView, rightBarButtonItem
// and, in the cancel pop-up, viewE, textView, submitButton and cancelButton1.

#include <QPointer>
#include <functional>

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"
#include "core/records/BusinessDetailModel.h"

class BusinessOrderDetailsCell;
class QPlainTextEdit;

namespace platform {
struct Notification;
}

namespace platform::ui {
class BarButtonItem;
class Button;
class CustomAlertView;
class TableView;
class View;
}  // namespace platform::ui

class BusinessOrderDetailsTableViewController : public RequestScreen {
    Q_OBJECT
  public:
    static inline const char* kCallPicture = "zhidiankehu_btn@3x";
    static inline const char* kReturnPicture = "fanhui_btn@3x";
    static inline const char* kFinishedPicture = "wancheng_icon@3x";
    // Shown for a refused cancellation that carries no message of its own.
    static inline const char* kCancelFailed = "服务取消失败";
    // The job's states that end it for this provider: cancelled, and open again for another
    // provider. The card says so ("对不起", the state's words, the return picture) and offers
    // neither the call nor the cancel.
    static constexpr qint64 kCancelledState = -1;
    static constexpr qint64 kReopenedState = 2;
    static constexpr int kWaitingRowHeight = 700;
    static constexpr int kRowHeight = 750;
    // The key of a job status notification's user info naming its job.
    static inline const char* kJobIdKey = "businessId";

    explicit BusinessOrderDetailsTableViewController(QObject* parent = nullptr);
    ~BusinessOrderDetailsTableViewController() override;

    // The job this screen shows.
    QString jobId() const { return jobId_; }

    // The detail request (each appearance).
    // `ended` runs once the detail has been handled or has failed (the screen still there).
    void setNetWork(std::function<void()> ended = {});
    // The four pushed statuses.
    void businessConfirm();
    void businessChange();
    void businessFinish();
    void businessOrderCancel();
    // The card's actions.
    void tapClick();
    void continueButtonClcik();
    void shareButtonClcik();
    // The cancel pop-up: open it, "提交", "取消".
    void cancelOrderBtn1();
    void cancelOrderButton1();
    void cancelButton1Clicked();

    // The last good detail reply (no job until one came).
    BusinessDetailModel model;
    // The card the table was last given.
    BusinessOrderDetailsCell* cell = nullptr;
    platform::ui::BarButtonItem* cancelOrderItem = nullptr;
    platform::ui::TableView* tableView = nullptr;

    QPointer<platform::ui::CustomAlertView> alert2;
    QPointer<platform::ui::View> viewE;
    QPlainTextEdit* textView = nullptr;
    platform::ui::Button* submitButton = nullptr;
    platform::ui::Button* cancelButton1 = nullptr;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Back from the background: read again, as at every appearance.
    void applicationWillEnterForeground() override { setNetWork(); }

  private:
    void observe(const char* name, void (BusinessOrderDetailsTableViewController::*handler)());
    bool concernsThisJob(const platform::Notification& notification) const;
    // A detail reply: a job in it is shown; a refusal or a reply without it changes nothing.
    void detailReplied(const QJsonValue& reply);
    void fillCard(BusinessOrderDetailsCell* card);
    void showPushedState(const QString& title, const QString& text);
    void showFinished(BusinessOrderDetailsCell* card, double price);
    // A job that is over for this provider: "对不起" and `text`, the return picture.
    void showOver(BusinessOrderDetailsCell* card, const QString& text);
    void hideCancelButton();
    void setCancelOrderView();
    void sendCancel(const QString& reason);
    void pushHomeScreen();
    void cancelWentThrough();  // "服务取消成功" and a fresh home screen
    void callCustomer(const QString& phone);

    QString jobId_;
    platform::RequestManager* businessOrderDetailsManager = nullptr;
    platform::RequestManager* manager = nullptr;
    bool buttonsConnected_ = false;
    quint64 pushedStatuses_ = 0;  // statuses of this job pushed while the screen lived
    // The cancel's guard (changes::send): unanswered, or its outcome read again.
    changes::Guard cancels_{QStringLiteral("job cancel")};
};
