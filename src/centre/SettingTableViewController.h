#pragma once
// The settings page: the help pages, the service hotline and the sign-out, in one cell
// below the navigation bar (no title). Its buttons act on touch down.
//
// - FAQ: "   常见问题" and "/views/weixin/faq.html" for an errand courier
//   (PostmanImformationHelper::mineTypeId 0), "   服务常见问题" and "/views/webview/fwfaq.html"
//   for a service provider (1); any other value keeps the title and opens nothing.
// - Terms "/views/weixin/service.html" and about "/views/weixin/aboutus.html"; the pages
//   open in a BriskoViewController without a title.
// - Hotline: the dialler offers a call to the settings' hotline.
// - Sign-out: "退出登录" asks "确定要退出登录吗"; "确定" puts a new sign-in screen on top of
//   the current stack, deletes the "JSESSIONID" cookie, stores "NO" under "phone", removes
//   the saved session value "cookie" (so that no home screen left below signs back in with
//   it), clears the full card number the balance page kept, and ends every home screen left
//   below: they take no offer any more. The server is not told (it has no sign-out request).
//   Where the defaults cannot be written (a full disk) their old file is dropped, so the next
//   start is signed out all the same, and "设置未能保存，请检查手机存储空间" tells the courier.
//
// Widget names: the cell's (SettingTableViewCell); the alert's alertAction0 ("取消"),
// alertAction1 ("确定").

#include "platform/ui/ViewController.h"

class SettingTableViewCell;
class BriskoViewController;

namespace platform::ui {
class Button;
}

class SettingTableViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit SettingTableViewController(QObject* parent = nullptr);

    void commonProblemClick();
    void TermsOfServiceClick();
    void aboutMeClick();
    void ServiceTelClick();
    void quitRegisterClick();  // shows the sign-out alert
    void signOut();            // what "确定" does

    SettingTableViewCell* cell = nullptr;
    platform::ui::Button* quitRegisterButton = nullptr;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    void configureCell();
    void openPage(const QString& path);
};
