#pragma once
// The settings page.
// So far only the sign-out: "退出登录" asks "确定要退出登录吗"; "确定" puts a new sign-in
// screen on top of the current stack, deletes the "JSESSIONID" cookie, stores "NO" under
// "phone" and removes the saved session value "cookie", so that no home screen left in
// the stack signs back in with it. The server is not told (it has no sign-out request).
//
// Widget names: quitRegisterButton; the alert's alertAction0 ("取消"), alertAction1 ("确定").

#include "platform/ui/ViewController.h"

namespace platform::ui {
class Button;
}

class SettingTableViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit SettingTableViewController(QObject* parent = nullptr);

    void quitRegisterClick();  // shows the sign-out alert
    void signOut();            // what "确定" does

    platform::ui::Button* quitRegisterButton = nullptr;

  protected:
    void viewDidLoad() override;
};
