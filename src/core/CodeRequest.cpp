/*
 * Asks the service for a receiver's SMS code through changes::send and broadcasts the "code"
 * notice that starts the countdown. The notice is posted when an answered reply's result says the
 * code went, or when the outcome stays unknown, since this Send sets no check url and so ends at
 * sayUnknown. A refusal or a false result only shows a toast.
 */
#include "core/CodeRequest.h"

#include "core/ChangeReadBack.h"
#include "core/Endpoints.h"
#include "core/RequestScreen.h"
#include "core/SessionCookie.h"
#include "core/records/returnCode.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Toast.h"

namespace codes {

void postSent(const QString& record) {
    QVariantMap info{{QStringLiteral("code"), QStringLiteral("code")}};
    // The "record" key is added only when a record is named, so for the courier's own code
    // recordOf returns empty.
    if (!record.isEmpty()) info.insert(QLatin1String(kRecordKey), record);
    platform::NotificationCenter::defaultCenter().post(QLatin1String(kSentNotification), info);
}

QString recordOf(const QVariantMap& userInfo) {
    return userInfo.value(QLatin1String(kRecordKey)).toString();
}

void countAsSent(RequestScreen* screen, const QString& text, const QString& record) {
    platform::Log::line(QStringLiteral("验证码请求结果未知: 按已发送计"));
    postSent(record);
    // A null screen still gets the notice posted; only the toast is skipped.
    if (screen) screen->toast(text, platform::ui::Toast::kLongMs);
}

bool askForReceiverCode(RequestScreen* screen, changes::Guard& guard,
                        platform::RequestManager* manager, const QString& phone,
                        const QString& record) {
    changes::Send change;
    change.logName = QStringLiteral("收件人验证码");
    change.request = [manager, phone](auto success, auto failure) {
        manager->GETChange(api::code(phone, 1), std::move(success), std::move(failure));
    };
    // Nothing tells whether the code went: it counts as sent.
    change.sayUnknown = [screen, record] {
        countAsSent(screen, QString::fromUtf8(kReceiverMaybeSentText), record);
    };
    change.sayRefusal = [screen](const QString& text) { screen->toast(text); };
    change.refusedText = QString::fromUtf8(returnCode::kNotSentText);
    return changes::send(screen, guard, manager, change,
                         [screen, record](const changes::Ended& ended) {
                             // This runs for every ending that reaches done, failed and unknown
                             // ones included, before the outcome is checked.
                             SessionCookie::copyToDefaults();
                             // A success status is not enough on its own: the code counts as sent
                             // only if returnCode's result is true. Otherwise a toast says it was
                             // not sent and no countdown starts.
                             if (!ended.answered || ended.outcome != changes::Outcome::Made) return;
                             platform::Log::line(platform::Log::shownField(
                                 QStringLiteral("msg"), RequestScreen::messageOf(ended.reply)));
                             // The countdown only when the code went.
                             if (platform::Mapper::toRecord<returnCode>(ended.reply).result)
                                 postSent(record);
                             else
                                 screen->toast(QString::fromUtf8(returnCode::kNotSentText));
                         });
}

}  // namespace codes
