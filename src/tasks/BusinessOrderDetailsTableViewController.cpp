/*
 * Shows one local-service job as a single card and drives what the provider can do with it. Each
 * appearance reads the job detail for the id fixed at construction; a reply that carries a job
 * replaces the model and reloads the card, whose texts, picture and buttons follow the job state.
 * Pushed notices for the job rewrite the shown card in place and raise a counter, so a detail
 * reply asked before them is dropped and asked again. Cancelling goes through a reusable pop-up
 * and changes::send, which reads the job back when the outcome is unknown.
 */
#include "tasks/BusinessOrderDetailsTableViewController.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>

#include "core/BusinessOrderDetailHelper.h"
#include "core/Endpoints.h"
#include "core/SessionCookie.h"
#include "core/TaskReadBack.h"
#include "core/records/ShiYan.h"
#include "dispatch/HomePageViewController.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/View.h"
#include "tasks/TaskPictures.h"
#include "tasks/jobs/BusinessOrderDetailsCell.h"
#include "tasks/jobs/JobImages.h"

using platform::ui::Button;

namespace {

const QString kConfirmedText = QStringLiteral(
    "对方邀请您进行上门服务请致电客户服务完成后请客户点击按钮已完成,并对您的服务进行评价");

QString finishedText(double price) {
    return QString::asprintf("已完成此次订单, 本次收益%.2f", price);
}

}  // namespace

// The job id is taken from the helper's businessId here, and every request, notice filter and
// cancel body uses it.
BusinessOrderDetailsTableViewController::BusinessOrderDetailsTableViewController(QObject* parent)
    : RequestScreen(parent), jobId_(BusinessOrderDetailHelper::manager().businessId) {}

BusinessOrderDetailsTableViewController::~BusinessOrderDetailsTableViewController() {
    // The pop-up goes with the screen (PhoneWindow); its content is ours wherever it is.
    delete viewE.data();
}

void BusinessOrderDetailsTableViewController::viewDidLoad() {
    jobs::loadJobImages();

    cancelOrderItem =
        new platform::ui::BarButtonItem(QStringLiteral("取消订单"), [this] { cancelOrderBtn1(); });
    navigationItem()->setRightBarButtonItem(cancelOrderItem);
    setTitle(QStringLiteral("订单详情"));
    // backbarButtonClick:
    auto* back = new platform::ui::BarButtonItem(QString(), [this] { askPop(); });
    back->setImage(tasks::taskPicture(QLatin1String(tasks::kBackArrow), QSize(22, 22)));
    navigationItem()->setLeftBarButtonItem(back);

    QWidget* root = view();
    static_cast<platform::ui::View*>(root)->setBackgroundColor(QColor(232, 234, 235));
    tableView = new platform::ui::TableView(root);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setBackgroundColor(QColor(232, 234, 235));
    tableView->setGeometry(0, 64, root->width(), root->height() - 64);
    tableView->registerCell(BusinessOrderDetailsCell::kReuseId,
                            [] { return new BusinessOrderDetailsCell; });
    // There is always exactly one row, so each reload refills the single card from model.
    tableView->setNumberOfRows([] { return 1; });
    tableView->setRowHeight(kRowHeight);
    // The card handed out is also stored in cell. The pushed-notice handlers and tapClick write to
    // that card directly, without reloading the table.
    tableView->setCellForRow([this](platform::ui::TableView* table, int) {
        auto* card = static_cast<BusinessOrderDetailsCell*>(
            table->dequeueReusableCell(BusinessOrderDetailsCell::kReuseId));
        fillCard(card);
        cell = card;
        return card;
    });

    observe("businessConfirm", &BusinessOrderDetailsTableViewController::businessConfirm);
    observe("businessChange", &BusinessOrderDetailsTableViewController::businessChange);
    observe("businessFinish", &BusinessOrderDetailsTableViewController::businessFinish);
    observe("orderCancel", &BusinessOrderDetailsTableViewController::businessOrderCancel);

    setWarningView(-50, true);
    setCancelOrderView();
    // This first reload fills the card from a default-constructed job, because no reply has
    // arrived yet.
    tableView->reloadData();
}

// Every appearance reads the job again, so coming back from another screen refreshes the card.
void BusinessOrderDetailsTableViewController::viewWillAppear(bool) { setNetWork(); }

// Each notice is first filtered to this job, then raises pushedStatuses_ before its handler runs.
// A detail request already in flight therefore sees the count change and asks again instead of
// drawing over the pushed state.
void BusinessOrderDetailsTableViewController::observe(
    const char* name, void (BusinessOrderDetailsTableViewController::*handler)()) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(name), [this, handler](const platform::Notification& n) {
            if (!concernsThisJob(n)) return;
            ++pushedStatuses_;
            (this->*handler)();
        });
}

// A notice without the job key, or with an empty id, is taken as this screen's. A notice naming
// another id is ignored, so two open job screens react only to their own job.
bool BusinessOrderDetailsTableViewController::concernsThisJob(
    const platform::Notification& notification) const {
    const QVariant named = notification.userInfo.value(QLatin1String(kJobIdKey));
    const QString job = named.toString();
    return job.isEmpty() || job == jobId_;
}

// ---- the detail

void BusinessOrderDetailsTableViewController::setNetWork(std::function<void()> ended) {
    // The counter is captured when the request is made. For example, if it is 2 at the ask and 3
    // when the reply arrives, the reply is dropped and the detail is asked again with the same
    // ended callback, which then runs once, after the newer reply.
    QPointer<BusinessOrderDetailsTableViewController> self(this);
    const quint64 asked = pushedStatuses_;
    lazyManager(businessOrderDetailsManager)
        ->GET(
            api::businessDetail(jobId_),
            [self, asked, ended](const QJsonValue& reply) {
                if (!self) return;
                // Asked before a pushed status, the reply tells the job as it was and would
                // draw over the newer status: the detail is asked again.
                if (asked != self->pushedStatuses_) {
                    platform::Log::line(QStringLiteral(
                        "job detail: the reply predates a pushed status, asked again"));
                    self->setNetWork(ended);
                    return;
                }
                // End runs ended when this scope closes, after detailReplied returns, even when
                // detailReplied returns early on a refusal. The caller therefore hears of every
                // answered request.
                struct End {
                    std::function<void()> run;
                    ~End() {
                        if (run) run();
                    }
                } end{ended};
                self->detailReplied(reply);
            },
            [self, ended](const platform::NetError& error) {
                platform::Log::line(
                    QStringLiteral("job detail: request failed: %1").arg(error.text));
                if (self && ended) ended();
            });
}

void BusinessOrderDetailsTableViewController::detailReplied(const QJsonValue& reply) {
    // A refusal or a reply without its job says nothing about the job: the card keeps what it
    // shows.
    const auto envelope = platform::Mapper::toRecord<ShiYan>(reply);
    const auto detail = platform::Mapper::toRecord<BusinessDetailModel>(reply);
    if (!isSuccess(reply) || !detail.business) {
        platform::Log::line(
            QStringLiteral("job detail: no job in the reply (state %1)").arg(envelope.state));
        return;
    }
    model = detail;
    const qint64 state = detail.business->state;
    // States 3 and 4 get kWaitingRowHeight and every other state gets kRowHeight. The height is
    // set before the reload that redraws the card.
    tableView->setRowHeight(state == 3 || state == 4 ? kWaitingRowHeight : kRowHeight);
    tableView->reloadData();
}

void BusinessOrderDetailsTableViewController::fillCard(BusinessOrderDetailsCell* card) {
    // With no job held yet, the card is filled from a default-constructed job instead of
    // dereferencing an empty business.
    const InBusinessDetailModel job = model.business ? *model.business : InBusinessDetailModel{};
    card->businessInPcategoryNameLabel->setText(job.pCategoryName);
    card->businessCategoryNameLabel->setText(job.categoryName);
    // addr1 is appended only when it is not null. An empty but non-null addr1 still goes through
    // the concatenation and adds nothing.
    card->businessAddressLabel->setText(job.addr1.isNull() ? job.addr : job.addr + job.addr1);
    card->businessContactPhoneLabel->setText(job.phone);
    // States 3 and 4 set the call picture, which tapClick reads in order to dial the customer. The
    // two over states set the return picture, which sends the provider to the home screen.
    switch (job.state) {
        case 3:
            card->businessChangeStateLabel->setText(QStringLiteral("抢单成功"));
            card->businessStateContentLabel->setText(
                QStringLiteral("请致电客户, 详细咨询问题及已方报价"));
            card->operationImageView->setImageNamed(QLatin1String(kCallPicture));
            break;
        case 4:
            card->businessChangeStateLabel->setText(QStringLiteral("恭喜您"));
            card->businessStateContentLabel->setText(kConfirmedText);
            card->operationImageView->setImageNamed(QLatin1String(kCallPicture));
            // States 4 and 5 and the over states hide the cancel item, while state 3 leaves it.
            // Nothing in this file shows it again once it is hidden.
            hideCancelButton();
            break;
        case 5:
            showFinished(card, job.price);
            break;
        case kCancelledState:
            // Cancelled (by the customer or the provider): the job is over, nothing to call.
            showOver(card, QStringLiteral("客户已取消订单，此次服务已结束。"));
            break;
        case kReopenedState:
            // The customer chose another provider: the job is no longer this provider's.
            showOver(card, QStringLiteral("客户已重新匹配服务商点击按钮停单页面"));
            break;
        default:
            break;  // the card keeps what it shows
    }
    // The tap is attached once per card object, marked by the tapAttached property. This keeps
    // refills of a reused card from stacking handlers that would run tapClick several times per
    // tap.
    if (!card->property("tapAttached").toBool()) {
        card->setProperty("tapAttached", true);
        platform::ui::TapGesture::attach(card->operationImageView, [this] { tapClick(); });
    }
    // Remark and price are written in every state, including the default one. The price prints
    // with two decimals, so 12.5 shows as "￥ 12.50".
    card->businessRemarkLabel->setText(job.remark);
    card->businessPriceLabel->setText(QString::asprintf("￥ %.2f", job.price));
}

// Used both for a state-5 reply and for a pushed finish. It shows the earnings with two decimals
// and makes share and continue visible; buttonsConnected_ limits the connections to the first
// call.
void BusinessOrderDetailsTableViewController::showFinished(BusinessOrderDetailsCell* card,
                                                           double price) {
    card->businessChangeStateLabel->setText(QStringLiteral("恭喜您"));
    card->businessStateContentLabel->setText(finishedText(price));
    card->operationImageView->setImageNamed(QLatin1String(kFinishedPicture));
    platform::ui::setAlpha(card->shareButton, 1);
    platform::ui::setAlpha(card->continueButton, 1);
    if (!buttonsConnected_) {
        buttonsConnected_ = true;
        connect(card->continueButton, &QAbstractButton::clicked, this,
                &BusinessOrderDetailsTableViewController::continueButtonClcik);
        connect(card->shareButton, &QAbstractButton::clicked, this,
                &BusinessOrderDetailsTableViewController::shareButtonClcik);
    }
    hideCancelButton();
}

// The over states hide share and continue at alpha 0 and set the return picture, so a tap on the
// picture goes to the home screen.
void BusinessOrderDetailsTableViewController::showOver(BusinessOrderDetailsCell* card,
                                                       const QString& text) {
    card->businessChangeStateLabel->setText(QStringLiteral("对不起"));
    card->businessStateContentLabel->setText(text);
    card->operationImageView->setImageNamed(QLatin1String(kReturnPicture));
    platform::ui::setAlpha(card->shareButton, 0);
    platform::ui::setAlpha(card->continueButton, 0);
    hideCancelButton();
}

void BusinessOrderDetailsTableViewController::hideCancelButton() {
    if (cancelOrderItem) cancelOrderItem->setHidden(true);
}

// ---- pushed statuses: the card is rewritten in place, the table is not reloaded

void BusinessOrderDetailsTableViewController::showPushedState(const QString& title,
                                                              const QString& text) {
    // The cancel item is hidden even when no card exists yet. With no card the texts are dropped,
    // and only a later detail reply shows the state.
    hideCancelButton();
    if (!cell) return;
    cell->businessChangeStateLabel->setText(title);
    cell->businessStateContentLabel->setText(text);
}

void BusinessOrderDetailsTableViewController::businessConfirm() {
    showPushedState(QStringLiteral("恭喜您"), kConfirmedText);
}

void BusinessOrderDetailsTableViewController::businessChange() {
    showPushedState(QStringLiteral("对不起"),
                    QStringLiteral("客户已重新匹配服务商点击按钮停单页面"));
    // Unlike businessConfirm, this handler swaps the picture to the return one, so tapClick then
    // pushes the home screen instead of dialling.
    if (cell) cell->operationImageView->setImageNamed(QLatin1String(kReturnPicture));
}

void BusinessOrderDetailsTableViewController::businessOrderCancel() {
    showPushedState(QStringLiteral("对不起"), QStringLiteral("客户已取消订单，此次服务已结束。"));
    if (cell) cell->operationImageView->setImageNamed(QLatin1String(kReturnPicture));
}

void BusinessOrderDetailsTableViewController::businessFinish() {
    hideCancelButton();
    if (!cell) return;
    if (!model.business) {
        // No job held yet, so no earnings to show: the finished card comes with the job.
        setNetWork();
        return;
    }
    // The earnings come from the held model, which may predate the finish; a held price of 30
    // shows "本次收益30.00".
    showFinished(cell, model.business->price);
}

// ---- the card's actions

void BusinessOrderDetailsTableViewController::tapClick() {
    // The action follows the picture currently shown, not the job state. The call picture dials
    // the held job's phone, or an empty number when no job is held. The return picture goes to the
    // home screen, and any other picture, such as the finished one, does nothing.
    if (!cell) return;
    const QString shown = cell->operationImageView->imageName();
    if (shown == QLatin1String(kCallPicture))
        callCustomer(model.business ? model.business->phone : QString());
    else if (shown == QLatin1String(kReturnPicture))
        pushHomeScreen();
}

void BusinessOrderDetailsTableViewController::continueButtonClcik() { pushHomeScreen(); }

// Shares a fixed title and text with the share image and the share page under the configured web
// base. The result is only logged, so a failure shows the user nothing.
void BusinessOrderDetailsTableViewController::shareButtonClcik() {
    platform::ShareContent content;
    content.title = QStringLiteral("Brisko");
    content.text =
        QStringLiteral("懒人神器，帮你送、帮你取、帮你买，同城60分钟送达！随时随地，随叫随到。");
    content.image = tasks::shareImage();
    content.url =
        QUrl(platform::Settings::shared().webBase() + QStringLiteral("/views/webview/share.html"));
    content.mediaType = 2;
    platform::ShareSheet::show(view(), content, [](const platform::ShareResult& result) {
        if (result.state == platform::ShareState::Success)
            platform::Log::line(QStringLiteral("分享成功"));
        else if (result.state == platform::ShareState::Fail)
            platform::Log::line(QString::asprintf("分享失败,错误码:%ld,错误描述:%s",
                                                  result.errorCode,
                                                  result.errorDescription.toUtf8().constData()));
    });
}

void BusinessOrderDetailsTableViewController::callCustomer(const QString& phone) {
    // The dialler refuses anything but a phone number.
    platform::Dialler::openUrl(QStringLiteral("tel://") + phone);
}

// Continue, the return picture and a completed cancel all arrive here, and each pushes a new home
// screen onto this screen's stack.
void BusinessOrderDetailsTableViewController::pushHomeScreen() {
    HomePageViewController::pushNew(this);
}

// ---- cancelling

void BusinessOrderDetailsTableViewController::setCancelOrderView() {
    // The content is created once, hidden and parented to the view, then kept in viewE. Each alert
    // borrows it, and the closed handler gives it back.
    auto* content = new platform::ui::View(view());
    content->setObjectName(QStringLiteral("viewE"));
    content->setBackgroundColor(Qt::white);
    content->resize(250, 200);
    content->hide();
    viewE = content;

    textView = new QPlainTextEdit(content);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setGeometry(25, 47, 200, 50);
    textView->setFrameShape(QFrame::NoFrame);
    textView->setStyleSheet(QStringLiteral("background: rgb(229, 229, 229);"));
    // The prompt is real text in the editor, so it is sent as the reason if the provider does not
    // replace it.
    textView->setPlainText(QStringLiteral("输入取消理由"));

    submitButton = new Button(QStringLiteral("提交"), content);
    submitButton->setObjectName(QStringLiteral("submitButton"));
    submitButton->setGeometry(25, 125, 75, 30);
    cancelButton1 = new Button(QStringLiteral("取消"), content);
    cancelButton1->setObjectName(QStringLiteral("cancelButton1"));
    cancelButton1->setGeometry(150, 125, 75, 30);
    for (Button* b : {submitButton, cancelButton1}) {
        b->setBackgroundColor(QColor(255, 211, 7));
        b->setCornerRadius(5);
        b->setFontSize(14);
    }
    connect(submitButton, &QAbstractButton::clicked, this,
            &BusinessOrderDetailsTableViewController::cancelOrderButton1);
    connect(cancelButton1, &QAbstractButton::clicked, this,
            &BusinessOrderDetailsTableViewController::cancelButton1Clicked);
}

void BusinessOrderDetailsTableViewController::cancelOrderBtn1() {
    // While a cancel whose outcome is unknown is read back, the job may be cancelled already.
    if (!viewE || (alert2 && alert2->isOpen()) || cancels_.blocks()) return;
    // A new alert wraps the same content on every opening. The open check above keeps two alerts
    // from holding the content at once.
    alert2 = new platform::ui::CustomAlertView(viewE, true);
    // The content is built once and keeps the reason between openings: it comes back to
    // this screen when the pop-up closes, however it closes.
    connect(alert2, &platform::ui::CustomAlertView::closed, this, [this] {
        if (!viewE) return;
        viewE->hide();
        viewE->setParent(view());
    });
    alert2->show(view());
}

void BusinessOrderDetailsTableViewController::cancelOrderButton1() {
    if (!alert2) return;
    // The cancel is sent only after the pop-up has finished closing, and only if the screen still
    // exists. The reason is read from the editor at that moment.
    alert2->close([self = QPointer<BusinessOrderDetailsTableViewController>(this)] {
        if (self) self->sendCancel(self->textView->toPlainText());
    });
}

void BusinessOrderDetailsTableViewController::cancelButton1Clicked() {
    if (alert2) alert2->close();
}

void BusinessOrderDetailsTableViewController::sendCancel(const QString& reason) {
    const QJsonObject body{{"id", jobId_}, {"reason", reason}};
    // changes::send runs this POST under cancels_, the same guard cancelOrderBtn1 checks, so only
    // one cancel is in progress at a time. When the outcome is unknown, check reads the job back
    // through businessOrderDetailsManager.
    changes::Send change;
    change.logName = QStringLiteral("job cancel");
    change.request = [this, body](auto success, auto failure) {
        lazyManager(manager)->POST(api::businessCancel(), body, std::move(success),
                                   std::move(failure));
    };
    // The job read again shows the cancel made in state -1.
    change.check = taskread::jobCancelled(jobId_);
    change.unknownText = QString::fromUtf8(taskread::kNotKnownText);
    change.refusedText = QString::fromUtf8(kCancelFailed);
    changes::send(this, cancels_, lazyManager(businessOrderDetailsManager), change,
                  [this](const changes::Ended& ended) {
                      SessionCookie::copyToDefaults();
                      if (ended.answered)
                          platform::Log::line(QStringLiteral("job cancel: ") +
                                              platform::Log::shown(ended.reply));
                      else if (ended.outcome != changes::Outcome::Unknown)
                          detailReplied(ended.reply);  // the job as read
                      // Only a reply that says so is a cancellation: without a "state" (an
                      // empty object, a bare message, no object at all) the job is still taken.
                      if (ended.outcome == changes::Outcome::Made) cancelWentThrough();
                  });
}

void BusinessOrderDetailsTableViewController::cancelWentThrough() {
    toast(QStringLiteral("服务取消成功"));
    pushHomeScreen();
}
