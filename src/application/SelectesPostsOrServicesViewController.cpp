/*
 * Builds the role screen: a title, an intro line, and, from the `choices` table, two yellow
 * buttons, each with a grey caption under it. A button's click calls the member function stored in
 * its row. That pushes either AuthenticationTableViewController or the service category screen.
 */
#include "application/SelectesPostsOrServicesViewController.h"

#include "application/ApplicationViews.h"
#include "application/AuthenticationTableViewController.h"
#include "application/SelectedServicesClassesViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

using namespace platform::ui;

SelectesPostsOrServicesViewController::SelectesPostsOrServicesViewController(QObject* parent)
    : ViewController(parent) {}

void SelectesPostsOrServicesViewController::viewDidLoad() {
    setTitle(QStringLiteral("选择身份"));
    navigationItem()->setLeftBarButtonItem(
        BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"), [this] { backClick(); }));
    // Without the back picture, the item shows the text "返回".
    if (navigationItem()->leftBarButtonItem()->image().isNull())
        navigationItem()->leftBarButtonItem()->setTitle(QStringLiteral("返回"));

    QWidget* root = view();
    auto* intro = new Label(QStringLiteral("请选择您要申请的身份"), root);
    intro->setObjectName(QStringLiteral("introLabel"));
    intro->setFontSize(17);
    intro->setTextAlignment(Qt::AlignHCenter);
    intro->setGeometry(0, 104, 375, 30);

    // One row per role: widget name, button title, caption, top y, and the handler to call.
    struct Choice {
        const char* name;
        const char* title;
        const char* detail;
        int y;
        void (SelectesPostsOrServicesViewController::*action)();
    };
    const Choice choices[] = {
        {"appllyForPostmanButton", "我要当跑客", "帮送、帮买、帮取，同城跑腿接单", 160,
         &SelectesPostsOrServicesViewController::appllyForPostmanAction},
        {"appllyForServicemanButton", "我要做服务", "提供家政、维修等本地生活服务", 300,
         &SelectesPostsOrServicesViewController::appllyForServicemanAction},
    };
    for (const Choice& c : choices) {
        auto* button = new Button(QString::fromUtf8(c.title), root);
        // The Latin-1 object name lets the buttons be found by name.
        button->setObjectName(QString::fromLatin1(c.name));
        button->setFontSize(20, true);
        button->setTitleColor(Qt::white);
        button->setBackgroundColor(application::yellow());
        button->setCornerRadius(8);
        button->setGeometry(40, c.y, 295, 90);
        // The member pointer is copied so the lambda holds the value itself, not a reference into
        // the loop's row.
        auto action = c.action;
        connect(button, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
        auto* detail = new Label(QString::fromUtf8(c.detail), root);
        detail->setFontSize(13);
        detail->setTextColor(QColor(130, 130, 130));
        detail->setTextAlignment(Qt::AlignHCenter);
        // The caption starts 96 below the button's top. For example, the first button spans
        // 160..250 and its caption starts at 256.
        detail->setGeometry(40, c.y + 96, 295, 22);
    }
}

void SelectesPostsOrServicesViewController::backClick() { askPop(); }

void SelectesPostsOrServicesViewController::appllyForPostmanAction() {
    askPush(new AuthenticationTableViewController);
}

void SelectesPostsOrServicesViewController::appllyForServicemanAction() {
    askPush(new SelectedServicesClassesViewController);
}
