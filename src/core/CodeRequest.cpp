#include "core/CodeRequest.h"

#include "core/RequestScreen.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Toast.h"

namespace codes {

void postSent() {
    platform::NotificationCenter::defaultCenter().post(
        QLatin1String(kSentNotification), {{QStringLiteral("code"), QStringLiteral("code")}});
}

void countAsSent(RequestScreen* screen, const QString& text) {
    platform::Log::line(QStringLiteral("验证码请求结果未知: 按已发送计"));
    postSent();
    if (screen) screen->toast(text, platform::ui::Toast::kLongMs);
}

}  // namespace codes
