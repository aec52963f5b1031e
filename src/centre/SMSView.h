#pragma once
// The SMS tab of the referral page: a phone number field, "发送", and the referral rules
// page of the web host below. "发送" asks the service (GET "/refer/phone", the number
// percent-encoded, otherwise as typed) to send that person the referral SMS, as a change
// (changes::send): one at a time, under a progress overlay on this view, with a 30 s watchdog
// of its own. A reply whose `result` is true and whose "state" is 0 shows the alert "注意" /
// "推荐成功!" (both buttons only close it); any other reply shows its "msg", or kNotReferred
// when it brings none, in this view's warning view: one reply, one outcome. A failure shows
// "数据请求失败"; an unknown outcome (the answer lost, or the time limit) says in an alert
// that the referral may have been recorded, since the service lists none to read. The session
// cookie is copied to the saved "cookie" after each answer or failure.
//
// The field is emptied when editing begins; return, or a touch anywhere on the view, ends
// editing.
//
// Widget names: smsView (the view), textField, sendButton, SMSWebView, warningView,
// warningText; the alert's alertAction0 ("退出"), alertAction1 ("确定").

#include "core/ChangeReadBack.h"
#include "core/RequestWatchdog.h"
#include "platform/ui/View.h"

class QLineEdit;

namespace platform {
class RequestManager;
struct NetError;
}  // namespace platform
namespace platform::ui {
class Button;
class Label;
class WarningView;
}  // namespace platform::ui
namespace platform::web {
class WebView;
}

class SMSView : public platform::ui::View {
    Q_OBJECT
  public:
    static inline const char* kPlaceholder = "请输入推荐的手机号码";
    static inline const char* kNotReferred = "推荐失败，请重试";

    explicit SMSView(const QRect& frame, QWidget* parent = nullptr);

    void setSMS();
    void sendPhoneNumber();
    bool textFieldShouldReturn();
    // What an accepted referral request's reply shows.
    void handleReply(const QJsonValue& reply);

    QLineEdit* textField = nullptr;
    platform::ui::Button* sendButton = nullptr;
    platform::RequestManager* manager = nullptr;
    // A referral unanswered: no second one goes out meanwhile.
    changes::Guard referral_{QStringLiteral("短信推荐")};
    platform::ui::WarningView* warningView = nullptr;
    platform::ui::Label* warningText = nullptr;
    platform::web::WebView* SMSWebView = nullptr;
    RequestWatchdog watchdog;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
