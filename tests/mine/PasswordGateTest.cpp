// The password pop-up in front of the profile page: the right password opens it, anything
// else says so for a second, a failure or a lost answer says so and the courier may check
// again, cancel sends nothing; the password goes as typed and never reaches the log.

#include <QJsonDocument>
#include <QLineEdit>

#include "MineTestEnv.h"
#include "centre/MineDetailCell.h"
#include "centre/MineTableViewController.h"
#include "platform/log/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"
#include "support/UnknownOutcome.h"

using platform::ui::AlertController;
using platform::ui::ProgressHUD;

namespace {

class PasswordGateTest : public MineTestEnv {
  protected:
    void SetUp() override {
        MineTestEnv::SetUp();
        signInCourier();
        page = open<MineTableViewController>();
        waitForRequests("/profile", 1);
        settle();
    }
    // Opens the pop-up, types, and chooses a button; waits for what that sent.
    void answer(const QString& typed, const char* button) {
        tap(static_cast<MineDetailCell*>(page->mineTableView->cellForRow(0))->mineLoginView);
        ASSERT_NE(alert(), nullptr);
        type("alertTextField0", typed);
        tap(QString::fromLatin1(button));
        settle();
    }
    AlertController* alert() const {
        const auto alerts = AlertController::presentedAlerts(window.get());
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    QString sentPassword(std::size_t index) const {
        const auto requests = service->requestsTo("/postman/verify");
        return QJsonDocument::fromJson(QByteArray::fromStdString(requests.at(index).body))
            .object()
            .value("password")
            .toString();
    }
    // Opens the pop-up and confirms `typed` without waiting for the reply.
    void confirm(const QString& typed) {
        tap(static_cast<MineDetailCell*>(page->mineTableView->cellForRow(0))->mineLoginView);
        ASSERT_NE(alert(), nullptr);
        type("alertTextField0", typed);
        tap(QStringLiteral("alertAction1"));
    }
    int profilePages() const {
        int n = 0;
        for (auto* screen : nav->viewControllers())
            if (QString::fromLatin1(screen->metaObject()->className()) ==
                "PersonCenterTableViewController")
                ++n;
        return n;
    }
    MineTableViewController* page = nullptr;
};

TEST_F(PasswordGateTest, OnlyAConfirmedPasswordOpensTheProfilePage) {
    // The pop-up: a password field, "取消" and a yellow "确定".
    tap(static_cast<MineDetailCell*>(page->mineTableView->cellForRow(0))->mineLoginView);
    AlertController* shown = alert();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), QString::fromUtf8("请您输入密码"));
    ASSERT_EQ(shown->textFields().size(), 1);
    EXPECT_EQ(shown->textFields()[0]->echoMode(), QLineEdit::Password);
    auto* ok = qobject_cast<platform::ui::Button*>(shown->button(QString::fromUtf8("确定")));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->backgroundColor(), QColor(253, 203, 14));
    EXPECT_EQ(ok->titleColor(), QColor(Qt::white));
    tap("alertAction0");
    settle();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(platform::Log::captured().contains(QStringLiteral("11")));

    const struct {
        const char* typed;
        const char* reply;  // null: a network failure
        bool opens;
        const char* shown;  // the one-second box's title; null: none
    } cases[] = {
        {"secret 1", R"({"state":0,"verify":0})", false, "密码错误, 请重新输入"},
        // Empty goes as empty; no verify is wrong.
        {"", R"({"state":0})", false, "密码错误, 请重新输入"},
        {"x", R"({"state":1,"verify":2})", false, "密码错误, 请重新输入"},
        // A refusal that says why shows its words, not "try again".
        {"y", R"({"state":1,"verify":0,"msg":"密码错误次数过多，请稍后再试"})", false,
         "密码错误次数过多，请稍后再试"},
        {"246810", nullptr, false, nullptr},
        {"246810", R"({"state":0,"verify":1})", true, nullptr},
    };
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.reply)
            service->scriptJson("/postman/verify", c.reply);
        else
            service->scriptStatus("/postman/verify", 503, "down");
        answer(QString::fromUtf8(c.typed), "alertAction1");
        waitForRequests("/postman/verify", ++sent);
        settle();
        EXPECT_EQ(sentPassword(sent - 1), QString::fromUtf8(c.typed));
        EXPECT_EQ(topClass(),
                  c.opens ? "PersonCenterTableViewController" : "MineTableViewController");
        AlertController* box = alert();
        EXPECT_EQ(box != nullptr, c.shown != nullptr);
        if (box && c.shown) {
            EXPECT_EQ(box->title(), QString::fromUtf8(c.shown));
            EXPECT_TRUE(box->actionTitles().isEmpty());
            advance(1000);
            EXPECT_EQ(alert(), nullptr) << "gone after a second";
        }
    }
    // Cancel sends nothing, once everything sent has been answered (back on the mine page:
    // its pop-up shows only while it is shown).
    popTop();
    ASSERT_EQ(top(), page);
    answer(QStringLiteral("246810"), "alertAction0");
    EXPECT_EQ(service->requestsTo("/postman/verify").size(), sent);

    for (const QString& line : platform::Log::captured()) {
        EXPECT_FALSE(line.contains(QStringLiteral("246810"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("secret 1"))) << line.toStdString();
    }
}

// A confirmed password answered after the courier moved on opens nothing over the screen
// shown; back on the mine page a new check is sent and opens the profile page.
TEST_F(PasswordGateTest, AReplyAfterTheCourierMovedOnOpensNothing) {
    service->scriptHeld("/postman/verify", R"({"state":0,"verify":1})");
    confirm(QStringLiteral("246810"));
    waitForRequests("/postman/verify", 1);
    tap("rightBarButtonItem");  // the settings page
    ASSERT_EQ(topClass(), "SettingTableViewController");
    service->releaseHeld();
    settle();
    EXPECT_EQ(topClass(), "SettingTableViewController");
    EXPECT_EQ(profilePages(), 0);

    popTop();
    ASSERT_EQ(top(), page);
    service->scriptJson("/postman/verify", R"({"state":0,"verify":1})");
    confirm(QStringLiteral("246810"));
    waitForRequests("/postman/verify", 2);
    settle();
    EXPECT_EQ(topClass(), "PersonCenterTableViewController");
    EXPECT_EQ(profilePages(), 1);
}

// Two confirmations while the first check is unanswered (the second from a pop-up that was
// already open: the overlay covers the page meanwhile): one check, one profile page.
TEST_F(PasswordGateTest, OneCheckAtATime) {
    service->scriptHeld("/postman/verify", R"({"state":0,"verify":1})");
    confirm(QStringLiteral("246810"));
    waitForRequests("/postman/verify", 1);
    EXPECT_TRUE(ProgressHUD::isShown(page->view()));
    page->verifyPassword(QStringLiteral("246810"));
    service->releaseHeld();
    settle();
    EXPECT_EQ(service->requestsTo("/postman/verify").size(), 1u);
    EXPECT_EQ(topClass(), "PersonCenterTableViewController");
    EXPECT_EQ(profilePages(), 1);
}

// A check that fails, or whose answer is lost or comes after the app's 30 s, opens nothing and
// says so; while it is unanswered a second confirmation sends nothing; the next check, answered,
// opens the profile page once.
TEST_F(PasswordGateTest, ACheckWithoutItsAnswerIsSaidAndMayBeMadeAgain) {
    const struct {
        const char* name;
        std::function<void()> script;
        bool late;
        const char* said;
    } cases[] = {
        {"refused by its status", [&] { service->scriptStatus("/postman/verify", 503, "down"); },
         false, "数据请求失败"},
        {"answer lost",
         [&] { service->script("/postman/verify", unknown_outcome::carriedOut(true)); }, false,
         "数据请求失败"},
        {"answered late",
         [&] { service->script("/postman/verify", unknown_outcome::carriedOut(false)); }, true,
         "请求超时，请检查网络"},
    };
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        confirm(QStringLiteral("246810"));
        waitForRequests("/postman/verify", ++sent);
        if (c.late) {
            processEvents();
            page->verifyPassword(QStringLiteral("246810"));  // still unanswered: nothing is sent
            advance(30000);
        }
        settle();
        EXPECT_EQ(service->requestsTo("/postman/verify").size(), sent);
        EXPECT_EQ(top(), page);
        EXPECT_EQ(page->warningView() ? page->warningView()->label()->text() : QString(),
                  QString::fromUtf8(c.said));
        advance(3000);

        service->scriptJson("/postman/verify", R"({"state":0,"verify":1})");
        confirm(QStringLiteral("246810"));
        waitForRequests("/postman/verify", ++sent);
        settle();
        EXPECT_EQ(profilePages(), 1);
        nav->popViewControllerAnimated(false);
        settle();
        ASSERT_EQ(top(), page);
    }
}

}  // namespace
