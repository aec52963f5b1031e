#pragma once
// A home screen at the root of a navigation stack in a phone window, against the local
// service, with the fake push client, a fake speech backend and a location source the
// test moves by hand. The stored bundle version matches, so every appearance signs in.

#include <QJsonObject>
#include <QPointer>
#include <memory>
#include <string>

#include "dispatch/HomePageViewController.h"
#include "platform/location/ScriptedLocationSource.h"
#include "platform/push/FakePushClient.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/WidgetTree.h"
#include "ServiceTypes.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class HomeScreenTest : public AppTestEnv {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A courier in the service, signed in: its session saved under "cookie", its phone
    // under "phone". Returns its id.
    std::string addSignedInCourier(const std::string& phone, int state = 2, int type = 0,
                                   int profession = 0);
    void changeCourier(const std::string& id, const std::function<void(service::Courier&)>& change);

    // Puts a new home screen at the root of the window's stack (it appears and signs in).
    HomePageViewController* showHome();
    // Pushes one more home screen onto the stack.
    HomePageViewController* pushHome();

    // Waits (real time) until the service has `count` requests to `path` and no request of
    // any home screen is in flight.
    bool waitForRequests(const std::string& path, size_t count = 1);
    bool settled();
    // No request of `owner` (a screen outside the window) is in flight.
    static bool idle(QObject* owner);
    QJsonObject body(const service::RecordedRequest& request) const;
    QJsonObject lastBody(const std::string& path) const;

    platform::ui::ViewController* top() const { return nav ? nav->topViewController() : nullptr; }
    QString topClass() const;
    void tap(const QString& name);
    bool showing(const QString& text) const;
    // The last location source made (the home screen restarts location when it loads).
    platform::ScriptedLocationSource* location() const {
        return locations_.isEmpty() ? nullptr : locations_.last().data();
    }

    std::unique_ptr<LocalServiceFixture> service;
    platform::FakePushClient* push = nullptr;
    platform::FakeSpeechBackend* speech = nullptr;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    QPointer<HomePageViewController> home;

  private:
    QList<QPointer<platform::ScriptedLocationSource>> locations_;
};
