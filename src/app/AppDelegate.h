#pragma once
// The application delegate: the fixed start-up sequence, the choice of the first screen,
// the hand-off of remote notifications and returning URLs, and the four life-cycle
// notifications ("GoHomepage", "newRmindState", "goOrderList",
// "notificationSpeechSynthesizer") with the icon badge.

#include <QObject>
#include <QPointer>

#include "platform/app/Application.h"

namespace platform::ui {
class PhoneWindow;
}
class HomePageViewController;

class AppDelegate : public QObject, public platform::ApplicationDelegate {
    Q_OBJECT
  public:
    static constexpr qint64 kLaunchPauseMs = 3500;

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    bool didFinishLaunchingWithOptions(const QVariantMap& options) override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(const QString& error) override;
    void didReceiveRemoteNotification(const QVariantMap& payload,
                                      std::function<void(int)> completion) override;
    void didReceiveLocalNotification(const QVariantMap& notification) override;
    bool openURL(const QUrl& url, const QString& sourceApplication) override;

    void deleteCookieValue();
    void setSpeechAppId();
    void setShareAppKey();
    void setGuideViewWithUIWindow(platform::ui::PhoneWindow* window);
    void removeNotification();

    platform::ui::PhoneWindow* window() const { return window_; }
    // The home screen the app launched onto (the saved sign-in's); null after a start at the
    // guide or the sign-in screen.
    HomePageViewController* homepageVC() const;
    // Where remote notifications go, whatever screen the app started at: the home screen it
    // launched onto, else the newest home screen of the window's stack (a sign-in's); null
    // while there is none.
    HomePageViewController* homeScreenForPushes() const;

    // The platform's text-to-boolean rule: after leading blanks and an optional sign
    // followed by zeros, true when the text begins with Y, y, T, t or a digit 1 to 9.
    static bool textBoolValue(const QString& text);

  private:
    platform::ui::PhoneWindow* window_ = nullptr;
    QPointer<HomePageViewController> homepageVC_;
};
