#pragma once
// A sign-in screen in a navigation stack in a phone window, against the local service,
// with the fake push client.

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "dispatch/RegisterViewController.h"
#include "platform/push/FakePushClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WidgetTree.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class SignInScreenTest : public AppTestEnv {
  protected:
    void SetUp() override;
    void TearDown() override;

    QWidget* widget(const QString& name) const;
    void tap(const QString& name);
    void type(const QString& name, const QString& text);
    // The text shown by a toast (or any widget) is on screen now.
    bool showing(const QString& text) const;
    bool overlayUp() const { return platform::ui::ProgressHUD::isShown(screen->view()); }
    // Waits (real time) until the service has received `count` requests to `path` and
    // their replies have been handled (no request of the screen in flight, nor the push id
    // the session hands over).
    bool waitForRequests(const std::string& path, size_t count = 1);
    QJsonObject lastBody(const std::string& path) const;
    // Asks for a code and signs in as `phone` with the code the service sent, which it
    // keeps in `code`.
    void signInAs(const QString& phone, std::string* code = nullptr);

    std::unique_ptr<LocalServiceFixture> service;
    platform::FakePushClient* push = nullptr;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    RegisterViewController* screen = nullptr;
};
