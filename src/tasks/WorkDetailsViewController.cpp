/*
 * Runs the courier's task detail screen. The NowWorkTableViewController page fills the area above
 * a bottom button whose title names the next step, and a masking layer holds the receiver-code
 * pop-up and a navigation pop-up. The page is given the same OrderDetailHelper record that this
 * screen copies at construction, and task() reads that record. NowWorkTotalClick acts on the
 * button's title: arriving and taking are posted as notifications, delivering opens the code
 * pop-up, and the scoped notifications observed in viewDidLoad set the title again. Cancelling and
 * confirming delivery go through changes::send with a read-back check, so a request left without
 * an answer is settled by reading the order again. When a read finds the order gone, the screen
 * stays on a single return-home title until a later read finds the task again.
 */
#include "tasks/WorkDetailsViewController.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "core/CodeRequest.h"
#include "core/Endpoints.h"
#include "core/OrderDetailHelper.h"
#include "core/SessionCookie.h"
#include "core/TaskReadBack.h"
#include "core/records/ShiYan.h"
#include "dispatch/HomePageViewController.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/notify/NotificationScope.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/View.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/TaskPictures.h"

using platform::Log;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::setAlpha;
using platform::ui::View;

namespace {

const QColor kYellow(255, 211, 7);
const char* kTitleArrive = "已到达取货地点";
const char* kTitleTaken = "已取货";
const char* kTitleBought = "已采购";
const char* kTitleDelivered = "已送达";
const char* kTitleContinue = "继续接单";
// The order is no longer the courier's task (cancelled, given to another, gone).
const char* kTitleGone = "订单已失效，返回首页";
const char* kPenaltyText = "取消订单将扣除您10个积分及1点信用值(信用值低于1点将无法接单及提现)";
const char* kCodePrefix = "请客户使用收件人号码: ";

// The text as HTML, with the character ranges [from, to] in `style`.
QString styledRanges(const QString& text, const QList<QPair<int, int>>& ranges,
                     const QString& style) {
    QString html;
    int at = 0;
    for (const auto& [from, to] : ranges) {
        // Ranges are inclusive and must ascend: one that starts before the end of the previous
        // styled run, or at or past the end of the text, is dropped. With {8,9} then {14,14},
        // characters 0-7 go out plain, 8-9 styled, 10-13 plain and 14 styled.
        if (from < at || from >= text.size()) continue;
        html += text.mid(at, from - at).toHtmlEscaped();
        html += QStringLiteral("<span style=\"%1\">%2</span>")
                    .arg(style, text.mid(from, to - from + 1).toHtmlEscaped());
        // Moves past the styled run, so the text after the last range is appended, escaped, on
        // return.
        at = to + 1;
    }
    return html + text.mid(at).toHtmlEscaped();
}

// These labels render rich text, so any text inserted into them must be HTML-escaped first, as
// styledRanges and changeMaskingView do.
QLabel* richLabel(QWidget* parent, const char* name, const QRect& frame, qreal size) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    l->setGeometry(frame);
    l->setFont(platform::ui::systemFont(size));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

Button* yellowButton(QWidget* parent, const char* name, const QString& title, const QRect& frame,
                     qreal fontSize) {
    auto* b = new Button(title, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(frame);
    b->setBackgroundColor(kYellow);
    b->setTitleColor(QColor(40, 40, 40));
    b->setCornerRadius(5);
    b->setFontSize(fontSize);
    return b;
}

platform::ui::ImageView* picture(QWidget* parent, const char* name, const char* picture,
                                 const QRect& frame) {
    auto* v = new platform::ui::ImageView(parent);
    v->setObjectName(QLatin1String(name));
    v->setGeometry(frame);
    // Set through setPicture so that pictureOf can later report which picture the view holds.
    tasks::setPicture(v, QLatin1String(picture));
    return v;
}

}  // namespace

WorkDetailsViewController::WorkDetailsViewController(QObject* parent)
    : RequestScreen(parent), record_(OrderDetailHelper::copyForScreen()) {
    // This scope carries the screen's own posts and the page notifications observed in
    // viewDidLoad.
    scope_ = new platform::NotificationScope(this);
}

WorkDetailsViewController::~WorkDetailsViewController() = default;

NowWorkTableViewController* WorkDetailsViewController::nowWorkVC() {
    // The page is built on first use, whether from viewDidLoad, readOnShow or the send paths, and
    // is given the record before any other call.
    if (!nowWorkVC_) {
        nowWorkVC_ = new NowWorkTableViewController(this);
        nowWorkVC_->setRecord(record_);
    }
    return nowWorkVC_;
}

const OrderDetailHelper& WorkDetailsViewController::task() const { return *record_; }

QList<platform::ui::ViewController*> WorkDetailsViewController::childViewControllersForAppearance()
    const {
    // Until the page exists there is no child to forward appearance calls to.
    if (!nowWorkVC_) return {};
    return {nowWorkVC_};
}

void WorkDetailsViewController::post(const char* name) { scope_->post(QLatin1String(name)); }

// ---- loading

void WorkDetailsViewController::viewDidLoad() {
    view()->setObjectName(QStringLiteral("WorkDetailsViewController"));
    // Order matters here: the widgets must exist before configuration attaches taps to them and
    // before the mask below is hidden.
    buildBottomAndPopUps();
    configuration();
    // The mask starts invisible, and changeMaskingView later gives it its own translucent colour.
    setAlpha(maskingView, 0);
    static_cast<View*>(maskingView)->setBackgroundColor(QColor(114, 115, 116));
    setTitle(QStringLiteral("任务详情"));
    auto* back = new platform::ui::BarButtonItem(QString(), [this] { backClick(); });
    back->setImage(tasks::taskPicture(QLatin1String(tasks::kBackArrow), QSize(22, 22)));
    navigationItem()->setLeftBarButtonItem(back);
    for (View* panel : {daohangQuView, daohangShouView}) {
        panel->setCornerRadius(5);
        panel->setBorder(1, QColor(220, 220, 220));
    }

    // The page fills the view above the bottom button and is lowered, so the button and the mask
    // stay on top of it.
    QWidget* page = nowWorkVC()->view();
    page->setParent(view());
    page->setGeometry(0, 0, view()->width(), view()->height() - kBottomHeight);
    page->show();
    page->lower();

    auto& center = platform::NotificationCenter::defaultCenter();
    // Registered on the default center directly rather than through scope_, unlike the page
    // notifications below.
    center.addObserver(this, QLatin1String(codes::kSentNotification),
                       [this](const platform::Notification& n) {
                           // Only a code asked for this order's receiver.
                           if (codes::recordOf(n.userInfo) == task().OrderId) codeWithGetCode1();
                       });
    // These are names posted for this screen; each handler only changes this screen's title or
    // cancel item.
    scope_->observe(this, QStringLiteral("buttonHide"),
                    [this](const platform::Notification&) { buttonHide(); });
    scope_->observe(this, QStringLiteral("stateChange"),
                    [this](const platform::Notification&) { stateChange(); });
    scope_->observe(this, QStringLiteral("stateChange2"),
                    [this](const platform::Notification&) { stateChange2(); });
    scope_->observe(this, QStringLiteral("arriveSuceess"),
                    [this](const platform::Notification&) { arriveSuccess(); });
    scope_->observe(this, QStringLiteral("taskStateRead"),
                    [this](const platform::Notification&) { taskStateRead(); });
    setCancelOrderView();
    setWarningView(-50, true);
}

void WorkDetailsViewController::configuration() {
    platform::ui::TapGesture::attach(daohangCancelImageView, [this] { tapGoDaoHangCancel(); });
    // Tapping the close image hides the whole mask, taking the code pop-up with it.
    platform::ui::TapGesture::attach(cancelImageView, [this] { CanceltapClick(); });
    cancelOrderItem =
        new platform::ui::BarButtonItem(QStringLiteral("取消订单"), [this] { cancelOrderBtn(); });
    navigationItem()->setRightBarButtonItem(cancelOrderItem);
}

void WorkDetailsViewController::buildBottomAndPopUps() {
    QWidget* root = view();
    const int w = root->width(), h = root->height();
    // The button starts on the arrive step; showTaskState corrects the title when the view
    // appears.
    NowWorkTotalButton = new Button(QString::fromUtf8(kTitleArrive), root);
    NowWorkTotalButton->setObjectName(QStringLiteral("NowWorkTotalButton"));
    NowWorkTotalButton->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
    NowWorkTotalButton->setBackgroundColor(kYellow);
    NowWorkTotalButton->setTitleColor(QColor(40, 40, 40));
    NowWorkTotalButton->setFontSize(18, true);
    connect(NowWorkTotalButton, &QAbstractButton::clicked, this, [this] { NowWorkTotalClick(); });

    maskingView = new View(root);
    maskingView->setObjectName(QStringLiteral("maskingView"));
    maskingView->setGeometry(0, 0, w, h);

    // The receiver-code pop-up.
    VerificationCodePopUpView = new View(maskingView);
    VerificationCodePopUpView->setObjectName(QStringLiteral("VerificationCodePopUpView"));
    // The pop-up is centred horizontally: on a view 375 wide it starts at x 32.
    VerificationCodePopUpView->setGeometry((w - 310) / 2, 200, 310, 200);
    VerificationCodePopUpView->setBackgroundColor(Qt::white);
    VerificationCodePopUpView->setCornerRadius(8);
    VerificationCodePopUpView->setClipsToBounds(true);
    auto* codeTitle = new Label(QStringLiteral("输入收件人验证码"), VerificationCodePopUpView);
    codeTitle->setGeometry(0, 12, 310, 26);
    codeTitle->setTextAlignment(Qt::AlignHCenter);
    codeTitle->setFontSize(16, true);
    cancelImageView = picture(VerificationCodePopUpView, "cancelImageView", tasks::kCloseImage,
                              {276, 10, 24, 24});
    codeRemindLabel =
        richLabel(VerificationCodePopUpView, "codeRemindLabel", {15, 46, 280, 24}, 14);
    getVerificationCodeTextField = new QLineEdit(VerificationCodePopUpView);
    getVerificationCodeTextField->setObjectName(QStringLiteral("getVerificationCodeTextField"));
    getVerificationCodeTextField->setGeometry(15, 82, 170, 40);
    getVerificationCodeTextField->setPlaceholderText(QStringLiteral("请输入验证码"));
    getVerificationCodeTextField->setMaxLength(12);
    getVerificationCodeTextField->setFont(platform::ui::systemFont(15));
    getVerificationCodeTextField->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid rgb(220,220,220); border-radius: 4px; padding: 0 6px; }"));
    // Pressing return only drops focus; confirming the code still needs the button.
    connect(getVerificationCodeTextField, &QLineEdit::returnPressed, this,
            [this] { getVerificationCodeTextField->clearFocus(); });
    getCodeButton = yellowButton(VerificationCodePopUpView, "getCodeButton",
                                 QStringLiteral("获取验证码"), {195, 82, 100, 40}, 14);
    connect(getCodeButton, &QAbstractButton::clicked, this, [this] { getVerificationCode(); });
    // The spinner sits over the get-code button's left part, and setCountdownShown swaps between
    // the two.
    verificationCodeActivityIndicatorView =
        picture(VerificationCodePopUpView, "verificationCodeActivityIndicatorView", tasks::kSpinner,
                {198, 92, 20, 20});
    timeDownLabel = new Label(VerificationCodePopUpView);
    timeDownLabel->setObjectName(QStringLiteral("timeDownLabel"));
    timeDownLabel->setGeometry(220, 82, 26, 40);
    timeDownLabel->setTextAlignment(Qt::AlignHCenter);
    timeDownLabel->setFontSize(15);
    timeDownLabel->setTextColor(QColor(230, 60, 50));
    bottomLabel = new Label(QStringLiteral("秒后重发"), VerificationCodePopUpView);
    bottomLabel->setObjectName(QStringLiteral("bottomLabel"));
    bottomLabel->setGeometry(246, 82, 56, 40);
    bottomLabel->setFontSize(13);
    bottomLabel->setTextColor(QColor(120, 120, 120));
    // The pop-up starts with the button shown and the spinner and countdown hidden.
    setCountdownShown(false);
    certainButtonView = yellowButton(VerificationCodePopUpView, "certainButton",
                                     QStringLiteral("确定"), {15, 140, 280, 44}, 16);
    connect(certainButtonView, &QAbstractButton::clicked, this, [this] { certainButton(); });

    // The navigation pop-up (never shown by the frame; its buttons post notifications).
    daohangPopUpView = new View(maskingView);
    daohangPopUpView->setObjectName(QStringLiteral("daohangPopUpView"));
    daohangPopUpView->setGeometry((w - 300) / 2, 220, 300, 170);
    daohangPopUpView->setBackgroundColor(Qt::white);
    daohangPopUpView->setCornerRadius(8);
    daohangCancelImageView =
        picture(daohangPopUpView, "daohangCancelImageView", tasks::kCloseImage, {266, 10, 24, 24});
    daohangQuView = new View(daohangPopUpView);
    daohangQuView->setObjectName(QStringLiteral("daohangQuView"));
    daohangQuView->setGeometry(15, 46, 127, 100);
    daohangShouView = new View(daohangPopUpView);
    daohangShouView->setObjectName(QStringLiteral("daohangShouView"));
    daohangShouView->setGeometry(158, 46, 127, 100);
    auto* qu = new Button(QStringLiteral("导航去取货"), daohangQuView);
    qu->setObjectName(QStringLiteral("GoDaohangQuButton"));
    qu->setGeometry(0, 0, 127, 100);
    connect(qu, &QAbstractButton::clicked, this, [this] { GoDaohangQuButton(); });
    auto* shou = new Button(QStringLiteral("导航去送货"), daohangShouView);
    shou->setObjectName(QStringLiteral("GoDaohangShouButton"));
    shou->setGeometry(0, 0, 127, 100);
    connect(shou, &QAbstractButton::clicked, this, [this] { GoDaohangShouButton(); });
    // Both pop-ups start transparent inside the mask, and changeMaskingView later shows only the
    // code pop-up.
    setAlpha(daohangPopUpView, 0);
    setAlpha(VerificationCodePopUpView, 0);
    // The mask is raised last so it sits above the bottom button; the page added in viewDidLoad is
    // lowered beneath both.
    maskingView->raise();
}

void WorkDetailsViewController::setCancelOrderView() {
    // The view is built only once, so later calls such as cancelOrderBtn reuse it together with
    // any reason already typed.
    if (viewE) return;
    viewE = new View(view());
    viewE->setObjectName(QStringLiteral("viewE"));
    viewE->resize(250, 300);
    viewE->setBackgroundColor(Qt::white);
    viewE->hide();
    cancelOrderRemindLabel = richLabel(viewE, "cancelOrderRemindLabel", {25, 17, 200, 70}, 15);
    // A bold italic face of this system stands in for the phone's Arial bold italic.
    const QString red =
        QStringLiteral(
            "color:#ff0000; font-family:'DejaVu Sans','%1'; font-size:17px; font-weight:bold; "
            "font-style:italic")
            .arg(QLatin1String(platform::ui::kAppFontFamily));
    cancelOrderRemindLabel->setText(
        styledRanges(QString::fromUtf8(kPenaltyText), {{8, 9}, {14, 14}, {19, 35}}, red));
    textView = new QTextEdit(viewE);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setAcceptRichText(false);
    textView->setGeometry(25, 117, 200, 50);
    textView->setFont(platform::ui::systemFont(14));
    textView->setStyleSheet(
        QStringLiteral("QTextEdit { background: rgb(229,229,229); border: 0; }"));
    // The prompt is the editor's starting text rather than a placeholder, so sendCancel reads it
    // as the reason if nothing is typed.
    textView->setPlainText(QStringLiteral("输入取消理由"));
    submitButton =
        yellowButton(viewE, "submitButton", QStringLiteral("提交"), {25, 195, 75, 30}, 14);
    cancelButton1 =
        yellowButton(viewE, "cancelButton1", QStringLiteral("取消"), {150, 195, 75, 30}, 14);
    connect(submitButton, &QAbstractButton::clicked, this, [this] { cancelOrderButton(); });
    connect(cancelButton1, &QAbstractButton::clicked, this, [this] { cancelButton(); });
}

// ---- the bottom title

void WorkDetailsViewController::viewWillAppear(bool) {
    showTaskState();
    // Shown again after being covered: the order may have moved meanwhile.
    if (shownBefore_) readOnShow();
    // The flag is set after the check, so only the second and later appearances read the order
    // again.
    shownBefore_ = true;
}

// Returning to the foreground always reads the order again, whether or not the screen has been
// shown before.
void WorkDetailsViewController::applicationWillEnterForeground() { readOnShow(); }

void WorkDetailsViewController::readOnShow() {
    // A step's own read is under way: it tells the same.
    if (nowWorkVC()->isReadingBack()) return;
    // The read can finish after the screen is gone; the guarded pointer makes the callback do
    // nothing in that case.
    QPointer<WorkDetailsViewController> self(this);
    nowWorkVC()->readTaskAgain([self] {
        if (!self) return;
        const taskread::Held held = self->nowWorkVC()->lastReadBack();
        // A read that finds the order gone locks the screen. A read that finds the task again only
        // unlocks it if it was locked, and then redraws the title; any other result leaves the
        // screen as it is.
        if (held == taskread::Held::Gone) {
            self->showGone();
        } else if (held == taskread::Held::Task && self->gone_) {
            self->gone_ = false;
            self->showTaskState();
        }
    });
}

void WorkDetailsViewController::showGone() {
    // No step is offered for an order that is no longer the courier's: the button only leads
    // back to work, and the code pop-up has nothing to confirm.
    gone_ = true;
    // Hides the cancel item and the code pop-up, so the title can only lead home through
    // NowWorkTotalClick.
    buttonHide();
    setAlpha(maskingView, 0);
    NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleGone));
}

void WorkDetailsViewController::taskStateRead() {
    showTaskState();
    // Delivered after all: the code pop-up has nothing left to confirm.
    if (task().orderState == 5) setAlpha(maskingView, 0);
}

void WorkDetailsViewController::showTaskState() {
    // While the order is gone, every redraw shows the gone state instead of a step.
    if (gone_) return showGone();
    const auto& t = task();
    // No cancel once the goods are taken, also when the page's word of it came while this
    // screen was covered.
    if (!t.PostmanArriveAt.isNull() && (t.orderState == 4 || t.orderState == 5)) buttonHide();
    // The title follows progress: no arrival time means arrive; state 3 depends on the order type
    // (1 and 3 take, 2 buy); state 4 means delivered and state 5 means continue. Any other state,
    // or state 3 with another type, keeps the current title.
    if (t.PostmanArriveAt.isNull()) {
        NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleArrive));
    } else if (t.orderState == 3) {
        if (t.orderType == 1 || t.orderType == 3)
            NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleTaken));
        else if (t.orderType == 2)
            NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleBought));
    } else if (t.orderState == 4) {
        NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleDelivered));
    } else if (t.orderState == 5) {
        NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleContinue));
    }
}

// Makes the same choice as state 3 does in showTaskState; any other type leaves the title
// unchanged.
void WorkDetailsViewController::setTitleByType() {
    const qint64 type = task().orderType;
    if (type == 1 || type == 3)
        NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleTaken));
    else if (type == 2)
        NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleBought));
}

void WorkDetailsViewController::NowWorkTotalClick() {
    // The action is chosen from the button's current title, so whichever handler set the title
    // last decides what the next click does.
    const QString title = NowWorkTotalButton->title();
    if (title == QString::fromUtf8(kTitleArrive)) {
        // The arrive and purchase steps are only posted from here; the screen learns the result
        // through the notifications it observes.
        post("FinishArrive");
    } else if (title == QString::fromUtf8(kTitleTaken) ||
               title == QString::fromUtf8(kTitleBought)) {
        post("HasBeenPurchasing");
    } else if (title == QString::fromUtf8(kTitleDelivered)) {
        changeMaskingView();
    } else if (title == QString::fromUtf8(kTitleContinue)) {
        // Posts the clear notification first, then opens a new home page.
        post("imageClear");
        HomePageViewController::pushNew(this);
    } else if (title == QString::fromUtf8(kTitleGone)) {
        HomePageViewController::pushNew(this);
    }
}

void WorkDetailsViewController::backClick() { askPop(); }

void WorkDetailsViewController::buttonHide() {
    // Nothing in this class shows the item again, so cancelling stays unavailable even after gone_
    // is cleared.
    if (cancelOrderItem) cancelOrderItem->setHidden(true);
}

void WorkDetailsViewController::stateChange() {
    NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleDelivered));
}

void WorkDetailsViewController::stateChange2() { setTitleByType(); }

void WorkDetailsViewController::arriveSuccess() {
    NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleTaken));
}

// ---- cancel

void WorkDetailsViewController::cancelOrderBtn() {
    // While an alert is open a second press is ignored, so only one cancel pop-up exists at a
    // time.
    if (alert2 && alert2->isOpen()) return;
    // A step whose outcome is unknown is being read: the order may be cancelled already.
    if (nowWorkVC()->isReadingBack()) return;
    setCancelOrderView();
    // Each press makes a new alert around the same viewE. Its closed handler returns viewE to the
    // screen so the next alert can take it.
    alert2 = new platform::ui::CustomAlertView(viewE, true);
    QPointer<WorkDetailsViewController> self(this);
    connect(alert2, &platform::ui::CustomAlertView::closed, this, [self] {
        // The pop-up's content is built once and kept: take it back before the alert goes.
        if (self && self->viewE) {
            self->viewE->hide();
            self->viewE->setParent(self->view());
        }
    });
    viewE->show();
    // If the alert cannot be shown it is closed at once, and the closed handler then takes viewE
    // back.
    if (!alert2->show(view())) {
        alert2->close();
        return;
    }
}

void WorkDetailsViewController::cancelButton() {
    if (alert2) alert2->close();
}

void WorkDetailsViewController::cancelOrderButton() {
    // Without an alert the cancel is sent at once; with one, it is sent only after the alert has
    // finished closing.
    if (!alert2) return sendCancel();
    QPointer<WorkDetailsViewController> self(this);
    alert2->close([self] {
        if (self) self->sendCancel();
    });
}

void WorkDetailsViewController::sendCancel() {
    // The request body holds the order id and whatever the reason editor contains at the moment of
    // sending.
    const QJsonObject body{{QStringLiteral("id"), task().OrderId},
                           {QStringLiteral("reason"), textView->toPlainText()}};
    changes::Send change;
    change.logName = QStringLiteral("取消订单");
    // changes::send decides when to call this request and supplies its success and failure
    // handlers.
    change.request = [this, body](auto success, auto failure) {
        lazyManager(manager)->POST(api::orderCancel(), body, std::move(success),
                                   std::move(failure));
    };
    // The order read again shows the cancel made when it is no longer the courier's.
    change.check = taskread::cancelled(task().OrderId);
    change.unknownText = QString::fromUtf8(taskread::kNotKnownText);
    changes::send(this, nowWorkVC()->steps(), lazyManager(manager), change,
                  [this](const changes::Ended& ended) {
                      // The session cookie is copied after every ending, whether the request was
                      // answered or not.
                      SessionCookie::copyToDefaults();
                      if (ended.answered)
                          Log::line(QStringLiteral("取消订单: %1").arg(Log::shown(ended.reply)));
                      else if (ended.outcome == changes::Outcome::NotMade)
                          nowWorkVC()->showTaskRead(ended.reply);
                      // Only a Made outcome leaves for home. NotMade without an answer shows the
                      // read-back, while Unknown shows only what changes::send itself does with
                      // unknownText.
                      if (ended.outcome == changes::Outcome::Made) cancelWentThrough();
                  });
}

void WorkDetailsViewController::cancelWentThrough() {
    toast(QStringLiteral("取消成功"));
    HomePageViewController::pushNew(this);
}

// ---- the receiver's code

void WorkDetailsViewController::changeMaskingView() {
    // The mask is raised so it covers both the page and the bottom button.
    maskingView->raise();
    setAlpha(maskingView, 1);
    // The mask gets alpha 0.7 * 255 = 178 (rounded down), letting the page show through dimly.
    maskingView->setBackgroundColor(QColor(117, 116, 116, int(0.7 * 255)));
    setAlpha(VerificationCodePopUpView, 1);
    // Only the code pop-up is shown; the navigation pop-up stays hidden.
    setAlpha(daohangPopUpView, 0);
    setAlpha(cancelImageView, 1);
    // A receiver not known yet shows as nothing ("获取验证码" then says there is none).
    const QString phone = task().receiverPhone;
    const QString style = QStringLiteral("color: rgb(103,184,244)");
    // Both the prefix and the phone are HTML-escaped because the label renders rich text; only the
    // phone is coloured.
    codeRemindLabel->setText(
        QString::fromUtf8(kCodePrefix).toHtmlEscaped() +
        QStringLiteral("<span style=\"%1\">%2</span>").arg(style, phone.toHtmlEscaped()));
}

// Closing hides the mask and the pop-up with it; the code already typed stays in the field.
void WorkDetailsViewController::CanceltapClick() { setAlpha(maskingView, 0); }

void WorkDetailsViewController::tapGoDaoHangCancel() { setAlpha(maskingView, 0); }

void WorkDetailsViewController::GoDaohangQuButton() {
    // This only posts the notification; nothing on this screen opens a map.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("GoDaohangQuMap"));
}

void WorkDetailsViewController::GoDaohangShouButton() {
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("GoDaohangShouMap"));
}

void WorkDetailsViewController::getVerificationCode() {
    const QString phone = task().receiverPhone;
    if (phone.isEmpty()) {
        // The code goes only to this order's receiver: with no number there is nobody to ask.
        Log::line(QStringLiteral("收件人验证码: 订单没有收件人号码"));
        toast(QStringLiteral("该订单没有收件人号码"));
        return;
    }
    const QString order = task().OrderId;  // the code is this order's receiver's
    // The countdown does not start here; it starts only when the code-sent notification for this
    // order arrives (viewDidLoad).
    codes::askForReceiverCode(this, codes_, lazyManager(netManager), phone, order);
}

void WorkDetailsViewController::setCountdownShown(bool counting) {
    // Counting hides the button and shows the spinner, the seconds and the resend caption
    // together; not counting does the reverse.
    setAlpha(getCodeButton, counting ? 0 : 1);
    for (QWidget* w : {static_cast<QWidget*>(verificationCodeActivityIndicatorView),
                       static_cast<QWidget*>(timeDownLabel), static_cast<QWidget*>(bottomLabel)})
        setAlpha(w, counting ? 1 : 0);
}

void WorkDetailsViewController::codeWithGetCode1() {
    // The notification can arrive before the view is built, so the view is loaded first to make
    // sure the labels exist.
    loadViewIfNeeded();
    setCountdownShown(true);
    secondsCountDown_ = kResendSeconds;
    // One timer: a second "code" while counting starts the count again from 60.
    countDownTimer.start(1000, true, [this] { countDown(); });
}

void WorkDetailsViewController::countDown() {
    // The count is decreased before it is shown: from 60, the first tick reads 59, and the 60th
    // tick reaches 0, restores the button and stops the timer.
    --secondsCountDown_;
    timeDownLabel->setText(QString::asprintf("%lld", static_cast<long long>(secondsCountDown_)));
    if (secondsCountDown_ <= 0) {
        getCodeButton->setTitle(QStringLiteral("获取验证码"));
        setCountdownShown(false);
        countDownTimer.stop();
    }
}

void WorkDetailsViewController::certainButton() {
    // Only an empty field is checked here; whether the code is right is left to the request.
    if (getVerificationCodeTextField->text().isEmpty()) {
        toast(QStringLiteral("请输入验证码"));
        return;
    }
    setupNetWork();
}

void WorkDetailsViewController::setupNetWork() {
    // The body carries the order id, dev "0" and the typed code.
    const QJsonObject body{{QStringLiteral("id"), task().OrderId},
                           {QStringLiteral("dev"), QStringLiteral("0")},
                           {QStringLiteral("code"), getVerificationCodeTextField->text()}};
    changes::Send change;
    change.logName = QStringLiteral("确认送达");
    change.request = [this, body](auto success, auto failure) {
        lazyManager(manger)->POST(api::orderSendTo(), body, std::move(success), std::move(failure));
    };
    // The order read again shows the delivery made in state 5.
    change.check = taskread::delivered(task().OrderId);
    change.unknownText = QString::fromUtf8(taskread::kNotKnownText);
    // A refusal's text is shown as a toast; the cancel request sets no such handler.
    change.sayRefusal = [this](const QString& text) { toast(text); };
    changes::send(this, nowWorkVC()->steps(), lazyManager(manger), change,
                  [this](const changes::Ended& ended) {
                      SessionCookie::copyToDefaults();
                      if (ended.answered)
                          Log::line(QStringLiteral("确认送达: %1").arg(Log::shown(ended.reply)));
                      else if (ended.outcome != changes::Outcome::Unknown)
                          nowWorkVC()->showTaskRead(ended.reply);
                      // Read again, the order shows itself delivered (taskStateRead).
                      if (ended.outcome == changes::Outcome::Made && ended.answered) delivered();
                      // A Made outcome without an answer only shows a toast, skipping delivered's
                      // post, title change and closing of the mask.
                      if (ended.outcome == changes::Outcome::Made && !ended.answered)
                          toast(QStringLiteral("订单已完成"));
                  });
    // Focus drops as soon as the request starts, not when it ends.
    getVerificationCodeTextField->clearFocus();
}

void WorkDetailsViewController::delivered() {
    toast(QStringLiteral("订单已完成"));
    // Tells observers that the code step is done, then sets the continue title and hides the mask.
    post("VerificationCode");
    NowWorkTotalButton->setTitle(QString::fromUtf8(kTitleContinue));
    setAlpha(maskingView, 0);
}
