/*
 * Shows the member orders of one batch and drives the pick-up of the batch and the receipt of each
 * member. Each time the screen appears it fetches the batch detail, keeps the reply in
 * batchOrderDetailModel_ and its members in batchOrderListAry_, and sets the bottom buttons'
 * titles from it. Those titles then decide what a tap does. A tap on a member's confirm button
 * stores that member's phone and id in the shared record and opens a code pop-up, and the entered
 * code is posted as the receipt. Both the pick-up and the receipt go through changes::send, whose
 * end may carry either the answer or the batch read back.
 */
#include "tasks/BatchOrderDetailListViewController.h"

#include <algorithm>
#include <QJsonObject>
#include <QLineEdit>

#include "core/CodeRequest.h"
#include "core/Endpoints.h"
#include "core/OrderDetailHelper.h"
#include "core/SessionCookie.h"
#include "core/TaskReadBack.h"
#include "core/records/ShiYan.h"
#include "dispatch/HomePageViewController.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/notify/NotificationScope.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "tasks/BatchOrderListCell.h"
#include "tasks/BatchOrderListTakeCell.h"
#include "tasks/OrderPictures.h"
#include "tasks/ServiceShare.h"
#include "tasks/TaskPictures.h"

using platform::Log;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::setAlpha;
using platform::ui::View;

namespace {

const QColor kYellow(255, 211, 7);
const QColor kDark(40, 40, 40);

const char* kTitleTake = "已取货";
const char* kTitleCallSender = "联系发件人";
const char* kTitleCallService = "联系客服";
const char* kTitleBackToWork = "去接单";
const char* kTitleShare = "分享";
const char* kTitleConfirm = "确认收货";
const char* kTitleDelivered = "未评价";

// Decodes the UTF-8 title constants above; titles are compared through this too, so a set title
// and the one it is checked against match.
QString u(const char* text) { return QString::fromUtf8(text); }

// printf of one text argument; an absent text prints as nothing.
QString fill(const char* format, const QString& value) {
    return QString::asprintf(format, qUtf8Printable(value));
}

// Builds one of the two bottom buttons. Both share the dark title colour and the 17-point bold
// font, and differ only in frame and background.
Button* bottomButton(QWidget* parent, const char* name, const QString& title, const QRect& frame,
                     const QColor& background) {
    auto* b = new Button(title, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(frame);
    b->setBackgroundColor(background);
    b->setTitleColor(kDark);
    b->setFontSize(17, true);
    return b;
}

Label* popUpLabel(QWidget* parent, const char* name, const QString& text, const QRect& frame,
                  qreal size, const QColor& colour) {
    auto* l = new Label(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame);
    l->setFontSize(size);
    l->setTextColor(colour);
    return l;
}

}  // namespace

// record_ is this screen's copy of the order holder; batchId_ is taken from it in viewDidLoad. The
// countdown timer is a member, so it stops when the screen is destroyed.
BatchOrderDetailListViewController::BatchOrderDetailListViewController(QObject* parent)
    : RequestScreen(parent), record_(OrderDetailHelper::copyForScreen()), countDownTimer(this) {
    scope_ = new platform::NotificationScope(this);
}

BatchOrderDetailListViewController::~BatchOrderDetailListViewController() = default;

// ---- loading

void BatchOrderDetailListViewController::viewDidLoad() {
    QWidget* root = view();
    root->setObjectName(QStringLiteral("BatchOrderDetailListViewController"));
    static_cast<View*>(root)->setBackgroundColor(QColor(232, 234, 235));
    const int top = platform::ui::NavigationBar::kHeight;
    batchOrderDetailListTableView = new platform::ui::TableView(root);
    batchOrderDetailListTableView->setObjectName(QStringLiteral("batchOrderDetailListTableView"));
    // The table fills the space between the navigation bar and the bottom buttons, which take
    // kBottomHeight.
    batchOrderDetailListTableView->setGeometry(0, top, root->width(),
                                               root->height() - top - kBottomHeight);
    batchOrderDetailListTableView->setBackgroundColor(QColor(232, 234, 235));
    buildBottomButtons();
    buildReceiptPopUp();
    // Every batch request, read-back and code check below uses this id, so it must be set before
    // viewWillAppear asks for the detail.
    batchId_ = record_->OrderId;

    registerNib();
    // A code sent for an order outside this batch does not start this screen's countdown.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(codes::kSentNotification), [this](const platform::Notification& n) {
            // Only a code asked for a member of this batch.
            if (isOwnMember(codes::recordOf(n.userInfo))) codeWithGetCode2();
        });
    // The row count and the cells always come from the latest batchOrderListAry_, so reloadTable()
    // is enough to show a new reply.
    batchOrderDetailListTableView->setNumberOfRows(
        [this] { return int(batchOrderListAry_.size()); });
    batchOrderDetailListTableView->setCellForRow(
        [this](platform::ui::TableView* table, int row) { return cellForRow(table, row); });
    reloadTable();
}

void BatchOrderDetailListViewController::buildBottomButtons() {
    QWidget* root = view();
    const int y = root->height() - kBottomHeight;
    // The right button takes the remaining width, so an odd width leaves no gap: for 375 the left
    // button is 187 wide and the right one 188.
    const int half = root->width() / 2;
    batchLeftButton = bottomButton(root, "batchLeftButton", u(kTitleCallSender),
                                   QRect(0, y, half, kBottomHeight), Qt::white);
    batchLeftButton->setBorder(0.5, QColor(220, 220, 220));
    batchRightButtonView =
        bottomButton(root, "batchRightButton", u(kTitleTake),
                     QRect(half, y, root->width() - half, kBottomHeight), kYellow);
    connect(batchLeftButton, &QAbstractButton::clicked, this, [this] { BatchLeftButton(); });
    connect(batchRightButtonView, &QAbstractButton::clicked, this, [this] { batchRightButton(); });
}

// Builds the receipt pop-up: a translucent mask over the whole screen holding a 315 by 280 white
// panel centred horizontally. The pop-up stays hidden (alpha 0) until SureClick shows it.
void BatchOrderDetailListViewController::buildReceiptPopUp() {
    QWidget* root = view();
    batchMaskingView = new View(root);
    batchMaskingView->setObjectName(QStringLiteral("batchMaskingView"));
    batchMaskingView->setGeometry(root->rect());
    batchMaskingView->setBackgroundColor(QColor(114, 115, 116, int(0.7 * 255)));

    auto* panel = new View(batchMaskingView);
    panel->setObjectName(QStringLiteral("batchMaskingPanel"));
    panel->setGeometry((root->width() - 315) / 2, 160, 315, 280);
    panel->setBackgroundColor(Qt::white);
    panel->setCornerRadius(10);
    panel->setClipsToBounds(true);

    batchMaskingImageView = new tasks::OrderPictureView(panel);
    batchMaskingImageView->setObjectName(QStringLiteral("batchMaskingImageView"));
    batchMaskingImageView->setGeometry(125, 14, 64, 64);
    batchMaskingImageView->setPicture(QLatin1String(tasks::kReceiptParcel));

    batchCancelButton = new Button(panel);
    batchCancelButton->setObjectName(QStringLiteral("batchCancelButton"));
    batchCancelButton->setGeometry(277, 10, 28, 28);
    batchCancelButton->setImage(
        tasks::taskPicture(QLatin1String(tasks::kCloseImage), QSize(28, 28)));
    connect(batchCancelButton, &QAbstractButton::clicked, this, [this] { cancelCodeButton(); });

    batchRemindLabel =
        popUpLabel(panel, "batchRemindLabel", QString(), QRect(20, 86, 275, 48), 15, kDark);
    batchRemindLabel->setNumberOfLines(0);
    batchRemindLabel->setTextAlignment(Qt::AlignHCenter);

    batchGetCodeTextField = new QLineEdit(panel);
    batchGetCodeTextField->setObjectName(QStringLiteral("batchGetCodeTextField"));
    batchGetCodeTextField->setGeometry(20, 146, 165, 42);
    batchGetCodeTextField->setPlaceholderText(QStringLiteral("请输入验证码"));
    batchGetCodeTextField->setMaxLength(12);
    batchGetCodeTextField->setFont(platform::ui::systemFont(15));
    batchGetCodeTextField->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid rgb(220,220,220); border-radius: 4px; padding: 0 6px; }"));
    // The return key only hides the keyboard.
    connect(batchGetCodeTextField, &QLineEdit::returnPressed, this,
            [this] { batchGetCodeTextField->clearFocus(); });

    batchGetCodeButton = new Button(QStringLiteral("获取验证码"), panel);
    batchGetCodeButton->setObjectName(QStringLiteral("batchGetCodeButton"));
    batchGetCodeButton->setGeometry(195, 146, 100, 42);
    batchGetCodeButton->setBackgroundColor(kYellow);
    batchGetCodeButton->setTitleColor(kDark);
    batchGetCodeButton->setCornerRadius(5);
    batchGetCodeButton->setFontSize(14);
    connect(batchGetCodeButton, &QAbstractButton::clicked, this, [this] { senderCodeButton(); });

    // The three countdown labels sit over the get-code button's frame (x 197 to 295 against 195 to
    // 295). setCountdownShown shows either the button or the labels, never both.
    getTimeLeftLabel = popUpLabel(panel, "getTimeLeftLabel", QStringLiteral("还剩"),
                                  QRect(197, 146, 28, 42), 13, QColor(120, 120, 120));
    timeDownLabel = popUpLabel(panel, "timeDownLabel", QString(), QRect(225, 146, 24, 42), 15,
                               QColor(230, 60, 50));
    timeDownLabel->setTextAlignment(Qt::AlignHCenter);
    getTimeRightLabel = popUpLabel(panel, "getTimeRightLabel", QStringLiteral("秒重发"),
                                   QRect(250, 146, 45, 42), 13, QColor(120, 120, 120));
    setCountdownShown(false);

    batchMaskingSureButton = new Button(QStringLiteral("确定"), panel);
    batchMaskingSureButton->setObjectName(QStringLiteral("batchMaskingSureButton"));
    batchMaskingSureButton->setGeometry(20, 212, 275, 44);
    batchMaskingSureButton->setBackgroundColor(kYellow);
    batchMaskingSureButton->setTitleColor(kDark);
    batchMaskingSureButton->setCornerRadius(5);
    batchMaskingSureButton->setFontSize(16, true);
    connect(batchMaskingSureButton, &QAbstractButton::clicked, this,
            [this] { getCodeCertainButton(); });

    // Raised last so that, once shown, the mask lies over the table and the bottom buttons.
    setAlpha(batchMaskingView, 0);
    batchMaskingView->raise();
}

void BatchOrderDetailListViewController::viewWillAppear(bool) {
    // The table is redrawn with the data held now before the detail request goes out; the reply
    // redraws it again.
    reloadTable();
    setNetWorkBatch();
}

// ---- the table

void BatchOrderDetailListViewController::registerNib() {
    if (!batchOrderDetailListTableView) return;
    // orderState 3 uses the list cell, and every other state uses the take cell; cellForRow makes
    // the same choice.
    if (task().orderState == 3)
        batchOrderDetailListTableView->registerCell(BatchOrderListCell::kReuseId,
                                                    [] { return new BatchOrderListCell; });
    else
        batchOrderDetailListTableView->registerCell(BatchOrderListTakeCell::kReuseId,
                                                    [] { return new BatchOrderListTakeCell; });
}

void BatchOrderDetailListViewController::reloadTable() {
    if (!batchOrderDetailListTableView) return;
    const qint64 state = task().orderState;
    // Row height follows a different split: states 4 and 5 get the take cell's height, and every
    // other state gets the list cell's.
    batchOrderDetailListTableView->setRowHeight(
        state == 4 || state == 5 ? BatchOrderListTakeCell::kHeight : BatchOrderListCell::kHeight);
    batchOrderDetailListTableView->reloadData();
}

platform::ui::TableViewCell* BatchOrderDetailListViewController::cellForRow(
    platform::ui::TableView* table, int row) {
    // A reply may have moved the record's state since the last registration: the kind of
    // the state now is registered before it is asked for.
    registerNib();
    // The row index comes from the table, whose row count is batchOrderListAry_.size(), so at()
    // stays in range.
    const InOrderDetailModel& m = batchOrderListAry_.at(row);
    const QString sku = fill("订单号: %s", m.sku);
    const QString start = fill("取货地址: %s", m.start);
    const QString end = fill("收货地址: %s", m.end);
    const QString phone = fill("收货电话: %s", m.phone);
    const QString remark = fill("备注: %s", m.remark);
    // Mileage is shown with one decimal: 12.34 shows as 12.3.
    const QString mileage = QString::asprintf("全程%.1f公里", m.mileage);
    if (task().orderState == 3) {
        auto* cell = static_cast<BatchOrderListCell*>(
            table->dequeueReusableCell(BatchOrderListCell::kReuseId));
        cell->batchSkuLabel->setText(sku);
        if (m.state == 3) cell->batchTypeLabel->setText(u("已接单"));
        cell->batchOrderStartLabel->setText(start);
        cell->batchOrderEndLabel->setText(end);
        cell->batchPhoneLabel->setText(phone);
        cell->batchRemarkLabel->setText(remark);
        cell->batchCntAndMileageLabel->setText(mileage);
        return cell;
    }
    auto* cell = static_cast<BatchOrderListTakeCell*>(
        table->dequeueReusableCell(BatchOrderListTakeCell::kReuseId));
    // The dynamic property marks a reused cell as already wired, so a tap never reaches SureClick
    // twice.
    if (!cell->property("batchButtonsConnected").toBool()) {
        // A cell is made once and reused: its buttons are connected once and find their
        // member by the row the cell shows at the tap.
        cell->setProperty("batchButtonsConnected", true);
        Button* sure = cell->batchOrderSureButton;
        Button* call = cell->contactReceiverPhoneButton;
        connect(sure, &QAbstractButton::clicked, this, [this, sure] { SureClick(sure); });
        connect(call, &QAbstractButton::clicked, this,
                [this, call] { contactReceiverPhoneButtonClick(call); });
    }
    cell->batchOrderTakeIdLabel->setText(sku);
    // Only a member in state 5 is shown as delivered; any other state shows as picked up.
    cell->batchOrderTakeStateLabel->setText(m.state == 5 ? u("已送达") : u("已取货"));
    cell->batchOrderTakeStartLabel->setText(start);
    cell->batchOrderTakeEndLabel->setText(end);
    cell->batchOrderTakePhoneLabel->setText(phone);
    cell->batchOrderTakeRemarkLabel->setText(remark);
    cell->batchOrderTakeMileageAndShippingLabel->setText(mileage);
    // A delivered member's button shows kTitleDelivered, and SureClick ignores any title but
    // kTitleConfirm, so that member cannot be confirmed again.
    cell->batchOrderSureButton->setTitle(m.state == 5 ? u(kTitleDelivered) : u(kTitleConfirm));
    return cell;
}

// Maps a tapped cell button back to its member by the row the button sits in. This returns nullptr
// when the row is not found or the list has since shrunk below it.
const InOrderDetailModel* BatchOrderDetailListViewController::memberOf(QWidget* button) const {
    const int row = batchOrderDetailListTableView->rowForWidget(button);
    if (row < 0 || row >= batchOrderListAry_.size()) return nullptr;
    return &batchOrderListAry_.at(row);
}

// ---- the batch detail

void BatchOrderDetailListViewController::setNetWorkBatch() {
    // The QPointer drops a reply that arrives after the screen is gone. A failed request is only
    // logged, so the screen keeps what it shows.
    QPointer<BatchOrderDetailListViewController> self(this);
    lazyManager(batchManager)
        ->GET(
            api::batchDetail(batchId_),
            [self](const QJsonValue& reply) {
                if (self) self->batchDetailReplied(reply);
            },
            [](const platform::NetError& error) {
                Log::line(QStringLiteral("批量单详情请求失败: %1").arg(error.text));
            });
}

// Applies a batch detail, whether it comes from the GET above or from a read-back after a change.
// A reply that is not an object, or a refusal, leaves the model and list untouched.
void BatchOrderDetailListViewController::batchDetailReplied(const QJsonValue& reply) {
    Log::line(QStringLiteral("批量单详情: %1").arg(Log::shown(reply)));
    if (!reply.isObject()) {
        Log::line(QStringLiteral("批量单详情: 回复不是对象，已忽略"));
        return;
    }
    // A refusal keeps what the screen shows and says why.
    const auto envelope = platform::Mapper::toRecord<ShiYan>(reply);
    if (!isSuccess(reply)) {
        toast(envelope.msg);
        return;
    }
    batchOrderDetailModel_ = std::make_shared<BatchOrderDetailModel>(
        platform::Mapper::toRecord<BatchOrderDetailModel>(reply));
    const auto& batch = batchOrderDetailModel_->batch;
    // A reply with no batch empties the list rather than keeping the old members.
    batchOrderListAry_ = batch ? platform::Mapper::toRecords<InOrderDetailModel>(batch->orders)
                               : QList<InOrderDetailModel>();
    setButtonsByReply();
    reloadTable();
}

// Sets the bottom titles from the batch state: state 3 means take and call the sender, and state 5
// means back to work and share. State 5 is also written into the shared record so the cell kind
// follows. Any other batch state leaves the titles as they were.
void BatchOrderDetailListViewController::setButtonsByReply() {
    const auto& batch = batchOrderDetailModel_->batch;
    if (!batch) return;
    if (batch->state == 3) {
        batchRightButtonView->setTitle(u(kTitleTake));
        batchLeftButton->setTitle(u(kTitleCallSender));
    } else if (batch->state == 5) {
        batchRightButtonView->setTitle(u(kTitleBackToWork));
        batchLeftButton->setTitle(u(kTitleShare));
        OrderDetailHelper::writeReply(record(), [](OrderDetailHelper& t) { t.orderState = 5; });
        registerNib();
    }
    // This runs last, so one member in state 4 puts kTitleCallService on the right button even
    // over a batch in state 3 or 5.
    for (const InOrderDetailModel& member : batchOrderListAry_)
        if (member.state == 4) batchRightButtonView->setTitle(u(kTitleCallService));
}

// ---- the bottom buttons

void BatchOrderDetailListViewController::batchRightButton() {
    // The title set by setButtonsByReply or pickedUp is the only state this method reads; a title
    // matching none of the three does nothing.
    const QString title = batchRightButtonView->title();
    if (title == u(kTitleTake)) {
        batchTake();
    } else if (title == u(kTitleCallService)) {
        // An empty hotline is logged and nothing is dialled.
        const QString hotline = platform::Settings::shared().hotline();
        if (hotline.isEmpty()) {
            Log::line(QStringLiteral("联系客服: 未设置客服电话"));
            return;
        }
        platform::Dialler::dial(hotline);
    } else if (title == u(kTitleBackToWork)) {
        HomePageViewController::pushNew(this);
    }
}

void BatchOrderDetailListViewController::BatchLeftButton() {
    const QString title = batchLeftButton->title();
    if (title == u(kTitleCallSender)) {
        // Before any detail reply there is no model, so the sender's number is unknown and nothing
        // is dialled.
        const auto& batch = batchOrderDetailModel_ ? batchOrderDetailModel_->batch : nullptr;
        if (!batch) {
            Log::line(QStringLiteral("联系发件人: 尚无批量单详情"));
            return;
        }
        platform::Dialler::dial(batch->fromPhone);
    } else if (title == u(kTitleShare)) {
        share();
    }
}

void BatchOrderDetailListViewController::share() {
    tasks::shareServicePage(view(), QString::fromUtf8(tasks::kShareSlogan));
}

// ---- the pick-up of the bundle

void BatchOrderDetailListViewController::batchTake() {
    // A tap while steps_ blocks is dropped, so no second pick-up goes out.
    if (steps_.blocks()) return;
    // The batch is the one the last detail reply named; before any reply there is none.
    const auto& batch = batchOrderDetailModel_ ? batchOrderDetailModel_->batch : nullptr;
    if (!batch || batch->ID.isEmpty()) {
        Log::line(QStringLiteral("批量取货: 尚无批量单详情，未发送"));
        return;
    }
    // The id is copied by value, so the request sends the batch it was built for even if a newer
    // reply replaces the model.
    const QString id = batch->ID;
    changes::Send change;
    change.logName = QStringLiteral("批量取货");
    change.request = [this, id](auto success, auto failure) {
        lazyManager(batchTakeManager)
            ->GETChange(api::batchTake(id), std::move(success), std::move(failure));
    };
    // The read-back asks whether batchId_ is now taken, which settles the outcome when the answer
    // itself is lost.
    change.check = taskread::batchTaken(batchId_);
    change.unknownText = QString::fromUtf8(taskread::kNotKnownText);
    change.sayRefusal = [this](const QString& text) { toast(text); };
    changes::send(
        this, steps_, lazyManager(batchManager), change, [this](const changes::Ended& ended) {
            // An answer is only logged; only a read-back with a known outcome carries a batch to
            // apply.
            if (ended.answered)
                Log::line(
                    Log::shownField(QStringLiteral("msg"), RequestScreen::messageOf(ended.reply)));
            else if (ended.outcome != changes::Outcome::Unknown)
                batchDetailReplied(ended.reply);  // the batch as read
            // Picked up, answered or read so: shown as an accepted pick-up (a
            // batch read as done already shows itself).
            if (ended.outcome == changes::Outcome::Made && task().orderState != 5) pickedUp();
            // The table is redrawn on every ending, including Unknown and refusals.
            reloadTable();
        });
}

// Marks the batch as picked up locally: state 4 in the shared record, the take cell kind, and the
// right button switched to calling the service.
void BatchOrderDetailListViewController::pickedUp() {
    toast(u("取货成功"));
    OrderDetailHelper::writeReply(record(), [](OrderDetailHelper& t) { t.orderState = 4; });
    registerNib();
    batchRightButtonView->setTitle(u(kTitleCallService));
}

// ---- the receipt of one member

void BatchOrderDetailListViewController::SureClick(QWidget* button) {
    // Only a button titled kTitleConfirm opens the pop-up; a delivered member's button returns
    // here.
    auto* sure = qobject_cast<Button*>(button);
    if (!sure || sure->title() != u(kTitleConfirm)) return;
    const InOrderDetailModel* member = memberOf(button);
    if (!member) return;
    // The member stays this screen's: the code and the receipt go for it whatever another
    // screen puts in the holder meanwhile.
    const QString phone = member->phone, id = member->ID;
    // The phone and id go into the shared record, where senderCodeButton, isOwnMember and
    // setupNetWorkCode read them back.
    OrderDetailHelper::writeReply(record(), [&](OrderDetailHelper& t) {
        t.batchReceiverPhone = phone;
        t.batchCodeId = id;
    });
    batchMaskingView->raise();
    setAlpha(batchMaskingView, 1);
    // The mask colour is set again on each opening, to the same value buildReceiptPopUp gave it.
    batchMaskingView->setBackgroundColor(QColor(114, 115, 116, int(0.7 * 255)));
    batchRemindLabel->setText(
        fill("本次收货手机号: %s 发送获取验证码后即可完成任务", member->phone));
}

void BatchOrderDetailListViewController::contactReceiverPhoneButtonClick(QWidget* button) {
    const InOrderDetailModel* member = memberOf(button);
    if (!member) return;
    platform::Dialler::dial(member->phone);
}

void BatchOrderDetailListViewController::senderCodeButton() {
    // SureClick fills this number; before any confirm tap it is empty and no code is asked for.
    const QString phone = task().batchReceiverPhone;
    if (phone.isEmpty()) {
        // The code goes only to this member's receiver: with no number nobody is asked.
        Log::line(QStringLiteral("收件人验证码: 订单没有收件人号码"));
        toast(u("该订单没有收件人号码"));
        return;
    }
    const QString member = task().batchCodeId;  // the code is this member's receiver's
    codes::askForReceiverCode(this, codes_, lazyManager(batchCodeManager), phone, member);
}

// Accepts the member chosen for the code or any member of the current list. An empty id never
// matches, even when the record's id is empty too.
bool BatchOrderDetailListViewController::isOwnMember(const QString& id) const {
    if (id.isEmpty()) return false;
    if (id == task().batchCodeId) return true;
    return std::any_of(batchOrderListAry_.cbegin(), batchOrderListAry_.cend(),
                       [&id](const InOrderDetailModel& m) { return m.ID == id; });
}

void BatchOrderDetailListViewController::setCountdownShown(bool counting) {
    setAlpha(batchGetCodeButton, counting ? 0 : 1);
    for (QWidget* w :
         {static_cast<QWidget*>(getTimeLeftLabel), static_cast<QWidget*>(timeDownLabel),
          static_cast<QWidget*>(getTimeRightLabel)})
        setAlpha(w, counting ? 1 : 0);
}

// loadViewIfNeeded makes sure the pop-up's labels exist when the notification comes before the
// view was loaded. A new start resets the seconds, so a second code restarts the countdown from
// kResendSeconds.
void BatchOrderDetailListViewController::codeWithGetCode2() {
    loadViewIfNeeded();
    setCountdownShown(true);
    secondsCountDown_ = kResendSeconds;
    // One countdown: a new start replaces the running one.
    countDownTimer.start(1000, true, [this] { countDown(); });
}

// The label changes only after the first tick, so it first shows kResendSeconds − 1. At zero the
// button comes back and the timer stops; reaching exactly 0 is enough.
void BatchOrderDetailListViewController::countDown() {
    --secondsCountDown_;
    timeDownLabel->setText(QString::asprintf("%lld", static_cast<long long>(secondsCountDown_)));
    if (secondsCountDown_ <= 0) {
        batchGetCodeButton->setTitle(QStringLiteral("获取验证码"));
        setCountdownShown(false);
        countDownTimer.stop();
    }
}

void BatchOrderDetailListViewController::getCodeCertainButton() {
    // An empty code is refused locally and nothing is sent.
    if (batchGetCodeTextField->text().isEmpty()) {
        toast(u("请输入验证码"));
        return;
    }
    setupNetWorkCode();
    batchGetCodeTextField->clearFocus();
}

// Only hides the pop-up; the member chosen in the record stays for the next opening.
void BatchOrderDetailListViewController::cancelCodeButton() { setAlpha(batchMaskingView, 0); }

void BatchOrderDetailListViewController::setupNetWorkCode() {
    // The member comes from the record, so a cancelled and reopened pop-up posts for the last
    // member confirmed.
    const QString member = task().batchCodeId;
    if (member.isEmpty()) {
        Log::line(QStringLiteral("确认收货: 没有选中的订单，未发送"));
        return;
    }
    const QJsonObject body{{QStringLiteral("id"), member},
                           {QStringLiteral("dev"), QStringLiteral("0")},
                           {QStringLiteral("code"), batchGetCodeTextField->text()}};
    changes::Send change;
    change.logName = QStringLiteral("确认收货");
    change.request = [this, body](auto success, auto failure) {
        lazyManager(batchCodeManager)
            ->POST(api::orderSendTo(), body, std::move(success), std::move(failure));
    };
    // The batch read again shows the member delivered (state 5).
    change.check = taskread::memberDelivered(batchId_, member);
    change.unknownText = QString::fromUtf8(taskread::kNotKnownText);
    change.sayRefusal = [this](const QString& text) { toast(text); };
    changes::send(this, steps_, lazyManager(batchManager), change,
                  [this](const changes::Ended& ended) {
                      // The session cookie is copied on every ending, refusals and Unknown
                      // included.
                      SessionCookie::copyToDefaults();
                      if (!ended.answered && ended.outcome != changes::Outcome::Unknown)
                          batchDetailReplied(ended.reply);  // the batch as read
                      // Anything but a made receipt leaves the pop-up open so the code can be
                      // corrected or sent again.
                      if (ended.outcome != changes::Outcome::Made) return;
                      toast(u("订单已完成"));
                      // After a direct answer the batch is fetched again. After a read-back the
                      // batch was just applied above, so no second fetch is needed.
                      if (ended.answered) {
                          // Through this screen's scope: no errand task page acts on a batch
                          // member's receipt.
                          scope_->post(QStringLiteral("VerificationCode"));
                          setNetWorkBatch();
                      }
                      setAlpha(batchMaskingView, 0);
                  });
}
