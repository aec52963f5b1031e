#include "centre/SettingTableViewController.h"

#include <QPointer>
#include <QWidget>

#include "centre/BriskoViewController.h"
#include "centre/CentreWidgets.h"
#include "centre/SettingTableViewCell.h"
#include "core/CourierTraces.h"
#include "core/Endpoints.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "dispatch/RegisterViewController.h"
#include "platform/dial/Dialler.h"
#include "platform/net/Session.h"
#include "platform/push/PushClient.h"
#include "platform/settings/Settings.h"
#include "platform/store/CookieStore.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"

namespace {
constexpr int kBarBottom = 64;
// A sign-out that could not be written to the phone's storage.
const char* kNotSaved = "设置未能保存，请检查手机存储空间";
}  // namespace

SettingTableViewController::SettingTableViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void SettingTableViewController::viewDidLoad() {
    auto* root = static_cast<platform::ui::View*>(view());
    root->setBackgroundColor(QColor(223, 223, 223));
    cell = new SettingTableViewCell(root);
    cell->setGeometry(0, kBarBottom, root->width(), root->height() - kBarBottom);
    quitRegisterButton = cell->quitRegisterButton;
    // On touch down, not on touch up.
    connect(cell->commonProblemButton, &QAbstractButton::pressed, this,
            [this] { commonProblemClick(); });
    connect(cell->TermsOfService, &QAbstractButton::pressed, this,
            [this] { TermsOfServiceClick(); });
    connect(cell->aboutMeButton, &QAbstractButton::pressed, this, [this] { aboutMeClick(); });
    connect(cell->ServiceTelButton, &QAbstractButton::pressed, this, [this] { ServiceTelClick(); });
    connect(cell->quitRegisterButton, &QAbstractButton::pressed, this,
            [this] { quitRegisterClick(); });
    configureCell();
}

void SettingTableViewController::viewWillAppear(bool) { configureCell(); }

void SettingTableViewController::configureCell() {
    switch (PostmanImformationHelper::manager().mineTypeId) {
        case 0:
            cell->commonProblemButton->setTitle(QStringLiteral("   常见问题"));
            break;
        case 1:
            cell->commonProblemButton->setTitle(QStringLiteral("   服务常见问题"));
            break;
        default:
            break;
    }
}

void SettingTableViewController::openPage(const QString& path) {
    auto* page = new BriskoViewController;
    page->urlStr = web::page(path);
    askPush(page);
}

void SettingTableViewController::commonProblemClick() {
    switch (PostmanImformationHelper::manager().mineTypeId) {
        case 0:
            openPage(web::kFaq);
            break;
        case 1:
            openPage(web::kServiceFaq);
            break;
        default:
            break;
    }
}

void SettingTableViewController::TermsOfServiceClick() { openPage(web::kTerms); }

void SettingTableViewController::aboutMeClick() { openPage(web::kAboutUs); }

void SettingTableViewController::ServiceTelClick() {
    platform::Dialler::openUrl(
        QString::asprintf("tel://%s", qUtf8Printable(platform::Settings::shared().hotline())));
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
    // Everything the courier's session started ends with it: replies still to come are
    // dropped, the screens held for them go, their overlays and watchdogs stop, and the home
    // screens left below are done with offers (the next courier's sign-in brings a home
    // screen of its own).
    platform::Session::shared().end(QStringLiteral("sign-out"));
    QPointer<RegisterViewController> signIn = new RegisterViewController;
    if (!askPush(signIn)) signIn = nullptr;
    platform::CookieStore::shared().deleteCookiesNamed(SessionCookie::kName);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(QStringLiteral("phone"), QStringLiteral("NO"));
    // The saved session goes too: otherwise every home screen left below would sign in
    // again with it as soon as it comes back into view.
    defaults.removeObjectForKey(SessionCookie::kDefaultsKey);
    // The phone may pass to another courier: nothing of this one's customers stays on it
    // (the offline copies, the last announcement, the photos, the pictures), nor of him in
    // memory (his ids, referral id, profile, the task and job holders) ...
    CourierTraces::removeAtSignOut();
    // ... and the pushes for this courier's binding reach no one: the device takes a new
    // push registration id, which the next sign-in hands to the server. No request goes now.
    platform::pushClient().renewRegistration();
    // The sign-out must hold at the next start even where it cannot be written.
    // The courier is told on the screen he sees now, the sign-in screen (this one is covered).
    if (!defaults.synchronizeOrDropFile())
        platform::ui::Toast::show(signIn ? signIn->view() : view(), QString::fromUtf8(kNotSaved),
                                  platform::ui::Toast::kLongMs);
}
