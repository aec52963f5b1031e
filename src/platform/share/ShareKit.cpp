#include "platform/share/ShareKit.h"

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace platform {

ShareKit& ShareKit::shared() {
    static ShareKit& kit = *new ShareKit;
    return kit;
}

QString sharePlatformName(SharePlatform platform) {
    switch (platform) {
        case SharePlatform::WeChatSession:
            return QStringLiteral("WeChat session");
        case SharePlatform::WeChatTimeline:
            return QStringLiteral("WeChat timeline");
        case SharePlatform::QQFriend:
            return QStringLiteral("QQ friend");
        case SharePlatform::QZone:
            return QStringLiteral("QZone");
    }
    return QString();
}

void ShareKit::registerApp(const QString& appKey) {
    appKey_ = appKey;
    Log::line(appKey.isEmpty() ? QStringLiteral("share: no key, sharing is off")
                               : QStringLiteral("share: registered"));
}

void ShareKit::connectQQ(const QString& appId, const QString& appKey) {
    qqAppId_ = appId.trimmed();
    qqAppKey_ = appKey;
    Log::line(qqAppId_.isEmpty() ? QStringLiteral("share: QQ not connected (no app id)")
                                 : QStringLiteral("share: QQ connected"));
}

void ShareKit::connectWeChat(const QString& appId, const QString& appSecret) {
    wechatAppId_ = appId.trimmed();
    wechatSecret_ = appSecret;
    Log::line(wechatAppId_.isEmpty() ? QStringLiteral("share: WeChat not connected (no app id)")
                                     : QStringLiteral("share: WeChat connected"));
}

void ShareKit::setupFromSettings() {
    const Settings& s = Settings::shared();
    registerApp(s.value(QStringLiteral("shareKey")));
    connectQQ(s.value(QStringLiteral("qqAppId")), s.value(QStringLiteral("qqAppKey")));
    connectWeChat(s.value(QStringLiteral("wechatAppId")), s.value(QStringLiteral("wechatSecret")));
}

bool ShareKit::isConnected(SharePlatform platform) const {
    if (!isRegistered()) return false;
    switch (platform) {
        case SharePlatform::WeChatSession:
        case SharePlatform::WeChatTimeline:
            return !wechatAppId_.isEmpty();
        case SharePlatform::QQFriend:
        case SharePlatform::QZone:
            return !qqAppId_.isEmpty();
    }
    return false;
}

QList<SharePlatform> ShareKit::availablePlatforms() const {
    QList<SharePlatform> list;
    for (SharePlatform p : {SharePlatform::WeChatSession, SharePlatform::WeChatTimeline,
                            SharePlatform::QQFriend, SharePlatform::QZone})
        if (isConnected(p)) list << p;
    return list;
}

bool ShareKit::handleOpenURL(const QUrl& url) { return handleOpenURL(url, QString(), QVariant()); }

bool ShareKit::handleOpenURL(const QUrl& url, const QString& sourceApplication, const QVariant&) {
    const QString scheme = url.scheme().toLower();
    bool handled = false;
    if (!scheme.isEmpty()) {
        if (!qqAppId_.isEmpty()) {
            handled = scheme == QLatin1String("tencent") + qqAppId_.toLower();
            bool numeric = false;
            const qulonglong id = qqAppId_.toULongLong(&numeric);
            if (numeric)
                handled =
                    handled ||
                    scheme == QStringLiteral("qq%1").arg(id, 8, 16, QLatin1Char('0')).toLower();
        }
        if (!wechatAppId_.isEmpty()) handled = handled || scheme == wechatAppId_.toLower();
    }
    if (handled) handled_ << url;
    Log::line(QStringLiteral("share: return URL with scheme \"%1\"%2 %3")
                  .arg(scheme,
                       sourceApplication.isEmpty() ? QString()
                                                   : QStringLiteral(" from ") + sourceApplication,
                       handled ? QStringLiteral("handled") : QStringLiteral("not ours")));
    return handled;
}

bool ShareKit::share(SharePlatform platform, const ShareContent& content) {
    const QString scheme = content.url.scheme().toLower();
    if (!isConnected(platform)) {
        Log::line(QStringLiteral("share: %1 is not connected").arg(sharePlatformName(platform)));
        return false;
    }
    if (!content.url.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Log::line(QStringLiteral("share: refused a link that is not http or https"));
        return false;
    }
    shared_ << ShareRecord{platform, content};
    Log::line(QStringLiteral("share: to %1: title %2, %3")
                  .arg(sharePlatformName(platform), Log::shownField("title", content.title),
                       Log::shownUrl(content.url.toString())));
    return true;
}

void ShareKit::resetForTests() { *this = ShareKit(); }

}  // namespace platform
