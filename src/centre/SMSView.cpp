#include "centre/SMSView.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include "centre/CentreWidgets.h"
#include "centre/ReferralCode.h"
#include "core/RequestScreen.h"
#include "core/ChangeList.h"
#include "core/Endpoints.h"
#include "core/SessionCookie.h"
#include "core/records/SMSReturnModel.h"
#include "core/records/ShiYan.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"
#include "platform/net/Session.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WarningView.h"
#include "platform/web/WebView.h"

SMSView::SMSView(const QRect& frame, QWidget* parent)
    // A referral's watchdog says nothing at its zero: the request's own time limit ends it then,
    // and the courier is told what can be known.
    : platform::ui::View(parent), watchdog(this, [] {}) {
    setObjectName(QStringLiteral("smsView"));
    setGeometry(frame);
    setSMS();
    setBackgroundColor(QColor(229, 229, 229));
    // A referral sent in a session that has ended gets no reply here: its overlay and watchdog
    // end with the session.
    connect(&platform::Session::shared(), &platform::Session::ended, this, [this] {
        watchdog.stop();
        platform::ui::ProgressHUD::hide(this, true);
    });
}

void SMSView::setSMS() {
    const int w = width();
    textField = centre::makeField(this, QStringLiteral("textField"),
                                  QString::fromUtf8(kPlaceholder), 16, Qt::white);
    textField->setGeometry(15, 80, w - 111, 40);
    textField->installEventFilter(this);
    connect(textField, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(); });

    sendButton = new platform::ui::Button(QString::fromUtf8("发送"), this);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    sendButton->setBackgroundColor(QColor(253, 203, 14));
    sendButton->setTitleColor(Qt::white);
    sendButton->setFontSize(17);
    sendButton->setGeometry(w - 88, 80, 80, 40);
    connect(sendButton, &QAbstractButton::clicked, this, [this] { sendPhoneNumber(); });

    SMSWebView = new platform::web::WebView(this);
    SMSWebView->setObjectName(QStringLiteral("SMSWebView"));
    SMSWebView->setGeometry(20, 150, w - 40, 143);
    SMSWebView->load(QUrl(ReferralCode::rulesLink()));

    warningView = platform::ui::WarningView::install(this);
    warningText = warningView->label();
    warningText->setTextColor(Qt::white);
}

bool SMSView::textFieldShouldReturn() {
    textField->clearFocus();
    return true;
}

void SMSView::mousePressEvent(QMouseEvent* event) {
    textField->clearFocus();
    event->accept();
}

bool SMSView::eventFilter(QObject* watched, QEvent* event) {
    // Each time editing begins the field starts empty.
    if (watched == textField && event->type() == QEvent::FocusIn) textField->clear();
    return platform::ui::View::eventFilter(watched, event);
}

namespace {

// The SMS tab as the surface of its referral: the overlay and the watchdog on this view, the
// warnings in its own warning view.
class ReferralSurface : public changes::Surface {
  public:
    explicit ReferralSurface(SMSView* view) : view_(view) {}
    QObject* lifetime() override { return view_; }
    QWidget* alertHost() override { return view_; }
    void showProgress() override { platform::ui::ProgressHUD::show(view_, true); }
    void hideProgress() override { platform::ui::ProgressHUD::hide(view_, true); }
    void watchChange(int seconds) override { view_->watchdog.countDownTime(seconds); }
    void stopWatchdog() override { view_->watchdog.stop(); }
    void showWarning(const QString& text) override { view_->warningView->showMessage(text); }

  private:
    QPointer<SMSView> view_;
};

}  // namespace

void SMSView::sendPhoneNumber() {
    // The number as typed; an empty field sends an empty value (never "(null)").
    QString phone = textField->text();
    if (phone.isNull()) phone = QStringLiteral("");
    textField->clearFocus();
    if (!manager) manager = platform::RequestManager::jsonManager(this);
    changes::Send change;
    change.logName = QStringLiteral("短信推荐");
    change.request = [manager = manager, url = api::referPhone(phone)](auto success, auto failure) {
        manager->GETChange(url, std::move(success),
                           [failure = std::move(failure)](const platform::NetError& error) {
                               SessionCookie::copyToDefaults();
                               failure(error);
                           });
    };
    // The service may have recorded the referral, and it gives no list of them to read: the
    // courier is told so, before a second try says "already referred".
    change.unknownText = QString::fromUtf8(changes::kReferUnknownText);
    change.refusedText = QString::fromUtf8(kNotReferred);
    changes::send(std::make_shared<ReferralSurface>(this), referral_, manager, change,
                  [this](const changes::Ended& ended) {
                      if (ended.answered && ended.outcome == changes::Outcome::Made)
                          handleReply(ended.reply);
                      else if (ended.answered)
                          SessionCookie::copyToDefaults();
                  });
}

void SMSView::handleReply(const QJsonValue& reply) {
    // One outcome: the success alert when the reply says so on both counts, else the one
    // warning (a refusal's is shown as it comes).
    const bool referred =
        platform::Mapper::toRecord<SMSReturnModel>(reply).result && RequestScreen::isSuccess(reply);
    if (referred) {
        auto* alert = new platform::ui::AlertController(QString::fromUtf8("注意"),
                                                        QString::fromUtf8("推荐成功!"));
        alert->addAction(QString::fromUtf8("退出"),
                         platform::ui::AlertController::ActionStyle::Cancel);
        alert->addAction(QString::fromUtf8("确定"));
        alert->present(this);
    }
    SessionCookie::copyToDefaults();
    if (!referred)
        warningView->showMessage(
            RequestScreen::failureText(reply, QString::fromUtf8(kNotReferred)));
}
