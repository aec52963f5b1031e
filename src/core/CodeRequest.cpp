#include "core/CodeRequest.h"

#include "core/RequestScreen.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Toast.h"

namespace codes {

void postSent(const QString& record) {
    QVariantMap info{{QStringLiteral("code"), QStringLiteral("code")}};
    if (!record.isEmpty()) info.insert(QLatin1String(kRecordKey), record);
    platform::NotificationCenter::defaultCenter().post(QLatin1String(kSentNotification), info);
}

QString recordOf(const QVariantMap& userInfo) {
    return userInfo.value(QLatin1String(kRecordKey)).toString();
}

void countAsSent(RequestScreen* screen, const QString& text, const QString& record) {
    platform::Log::line(QStringLiteral("验证码请求结果未知: 按已发送计"));
    postSent(record);
    if (screen) screen->toast(text, platform::ui::Toast::kLongMs);
}

}  // namespace codes
