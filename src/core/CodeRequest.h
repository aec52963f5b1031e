#pragma once
// A request for an SMS code whose outcome is unknown (its answer lost, or given up at its time
// limit) may have sent the code: it counts as sent. The "code" broadcast starts the resend
// countdown of the code screen it is for, as an accepted request does, so that no second
// request voids the first code (the service keeps the newest code of a phone) before it could
// be used; the screen says that the code may have been sent. A code request goes through
// changes::send like every change; countAsSent is its unknown outcome's words (Send::sayUnknown),
// for nothing can be read that tells whether an SMS went.
//
// The broadcast names the record the code was asked for (kRecordKey: a receiver's order); a
// screen acts only on the notice of its own record, so a code asked on one task screen leaves
// another's code button as it was. The courier's own code (sign-in) names none.

#include <QString>
#include <QVariantMap>

class RequestScreen;
namespace changes {
class Guard;
}
namespace platform {
class RequestManager;
}

namespace codes {

inline constexpr const char* kSentNotification = "code";
inline constexpr const char* kRecordKey = "record";
// The courier's own code (sign-in) and a receiver's code (delivery).
inline constexpr const char* kMaybeSentText = "验证码可能已发送，请留意短信";
inline constexpr const char* kReceiverMaybeSentText = "验证码可能已发送，请向收件人询问";

// Posts "code" ({"code": "code"}, and {"record": record} when one is named) as an accepted
// request does.
void postSent(const QString& record = QString());
// The record a "code" notice's user info names (empty: none).
QString recordOf(const QVariantMap& userInfo);
// The unknown outcome of `screen`'s code request for `record`: counted as sent, and `text`
// shown.
void countAsSent(RequestScreen* screen, const QString& text, const QString& record = QString());

// Asks the service, as a change of `screen` under `guard` (changes::send), to send the receiver
// at `phone` the code that confirms the delivery of `record`: sent, the "code" notice names
// `record`; refused, or not sent, a toast says so (the refusal's "msg", or "not sent"); an
// unknown outcome counts as sent. Returns whether it was sent.
bool askForReceiverCode(RequestScreen* screen, changes::Guard& guard,
                        platform::RequestManager* manager, const QString& phone,
                        const QString& record);

}  // namespace codes
