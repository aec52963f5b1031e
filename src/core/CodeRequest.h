#pragma once
// A request for an SMS code whose outcome is unknown (its answer lost, or given up at its time
// limit) may have sent the code: it counts as sent. The "code" broadcast starts every code
// screen's resend countdown, as an accepted request does, so that no second request voids the
// first code (the service keeps the newest code of a phone) before it could be used; the
// screen says that the code may have been sent.

#include <QString>

class RequestScreen;

namespace codes {

inline constexpr const char* kSentNotification = "code";
// The courier's own code (sign-in) and a receiver's code (delivery).
inline constexpr const char* kMaybeSentText = "验证码可能已发送，请留意短信";
inline constexpr const char* kReceiverMaybeSentText = "验证码可能已发送，请向收件人询问";

// Posts "code" ({"code": "code"}) as an accepted request does.
void postSent();
// The unknown outcome of `screen`'s code request: counted as sent, and `text` shown.
void countAsSent(RequestScreen* screen, const QString& text);

}  // namespace codes
