#pragma once
// The sharing kit: registered with its key, connected to QQ and WeChat with their app
// ids and secret, it shares a web page link (title, text, image, URL) to a messaging
// app and recognises the URLs those apps return with. Nothing leaves the machine: each
// share is recorded (and logged) for the screens, the tests and the tour to see.
//
// The key, ids and secret come from the settings "shareKey", "qqAppId", "qqAppKey",
// "wechatAppId" and "wechatSecret" (setupFromSettings()); the secret never reaches the log.

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace platform {

enum class SharePlatform { WeChatSession, WeChatTimeline, QQFriend, QZone };

// What a share carries. Media type 2 is a web page link shown with its title, text and
// image (the only type the screens share).
struct ShareContent {
    QString title;
    QString text;
    QImage image;
    QUrl url;
    int mediaType = 2;
};

struct ShareRecord {
    SharePlatform platform;
    ShareContent content;
};

class ShareKit {
  public:
    static ShareKit& shared();

    void registerApp(const QString& appKey);
    void connectQQ(const QString& appId, const QString& appKey);
    void connectWeChat(const QString& appId, const QString& appSecret);
    // registerApp, connectQQ and connectWeChat with the values of the settings.
    void setupFromSettings();

    bool isRegistered() const { return !appKey_.isEmpty(); }
    bool isConnected(SharePlatform platform) const;
    // The platforms a share sheet offers: those whose app is connected.
    QList<SharePlatform> availablePlatforms() const;

    // A URL that a messaging app opened us with: true when it is QQ's ("tencent<id>" or
    // "QQ<id in 8 hex digits>") or WeChat's ("<WeChat app id>") return URL.
    bool handleOpenURL(const QUrl& url);
    bool handleOpenURL(const QUrl& url, const QString& sourceApplication,
                       const QVariant& annotation);

    // Shares a web page link. False (and nothing recorded) when the platform is not
    // connected or the link is not http or https.
    bool share(SharePlatform platform, const ShareContent& content);
    QList<ShareRecord> sharedItems() const { return shared_; }
    QList<QUrl> handledUrls() const { return handled_; }

    void resetForTests();

  private:
    ShareKit() = default;
    QString appKey_;
    QString qqAppId_;
    QString qqAppKey_;
    QString wechatAppId_;
    QString wechatSecret_;
    QList<ShareRecord> shared_;
    QList<QUrl> handled_;
};

QString sharePlatformName(SharePlatform platform);

}  // namespace platform
