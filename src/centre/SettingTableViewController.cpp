#include "centre/SettingTableViewController.h"

#include <QPointer>
#include <QWidget>

#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "dispatch/RegisterViewController.h"
#include "platform/store/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

SettingTableViewController::SettingTableViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void SettingTableViewController::viewDidLoad() {
    setTitle(QString::fromUtf8("设置"));
    quitRegisterButton = new platform::ui::Button(QStringLiteral("退出登录"), view());
    quitRegisterButton->setObjectName(QStringLiteral("quitRegisterButton"));
    quitRegisterButton->setFontSize(17);
    quitRegisterButton->setTitleColor(Qt::white);
    quitRegisterButton->setBackgroundColor(QColor(253, 203, 14));
    quitRegisterButton->setCornerRadius(5);
    quitRegisterButton->setGeometry(15, 120, 345, 46);
    QObject::connect(quitRegisterButton, &QAbstractButton::clicked, this,
                     [this] { quitRegisterClick(); });
}

void SettingTableViewController::quitRegisterClick() {
    auto* alert = new platform::ui::AlertController(QStringLiteral("温馨提示"),
                                                    QStringLiteral("确定要退出登录吗"));
    alert->addAction(QStringLiteral("取消"), platform::ui::AlertController::ActionStyle::Cancel);
    QPointer<SettingTableViewController> self(this);
    alert->addAction(QStringLiteral("确定"), platform::ui::AlertController::ActionStyle::Default,
                     [self] {
                         if (self) self->signOut();
                     });
    alert->present(view());
}

void SettingTableViewController::signOut() {
    if (auto* nav = navigationController())
        nav->pushViewController(new RegisterViewController, true);
    platform::CookieStore::shared().deleteCookiesNamed(SessionCookie::kName);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(QStringLiteral("phone"), QStringLiteral("NO"));
    // The saved session goes too: otherwise every home screen left below would sign in
    // again with it as soon as it comes back into view.
    defaults.removeObjectForKey(SessionCookie::kDefaultsKey);
    defaults.synchronize();
    // The full card number the balance page kept is this courier's: the next one never sees it.
    PostmanImformationHelper::manager().postmanBankNumbers.clear();
}
