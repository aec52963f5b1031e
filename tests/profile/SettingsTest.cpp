// The settings page and the web page screen: the FAQ by courier type, the web addresses,
// the hotline, the sign-out's answers. Pages load in the real web view from the local
// service, which serves every page of the web host that the personal centre opens.

#include <gtest/gtest.h>

#include <QLabel>
#include <csignal>
#include <sys/resource.h>
#include <QTest>

#include "ProfileTestEnv.h"
#include "centre/BriskoViewController.h"
#include "centre/SettingTableViewCell.h"
#include "centre/SettingTableViewController.h"
#include "core/Endpoints.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "platform/dial/Dialler.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/WidgetTree.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"

using platform::web::WebView;

class SettingsTest : public ProfileTestEnv {
  protected:
    SettingTableViewController* openSettings() {
        auto* settings = new SettingTableViewController;
        push(settings);
        return settings;
    }
    // Presses a button without releasing it: the settings page acts on touch down.
    void press(const QString& name) {
        auto* button = qobject_cast<QAbstractButton*>(find(name));
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        processEvents();
        advance(400);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        processEvents();
    }
    // The page shown by the web page screen on top, once loaded.
    WebView* loadedPage() {
        auto* page = qobject_cast<BriskoViewController*>(top());
        if (!page || !page->webView) return nullptr;
        EXPECT_NE(page->webView->state(), WebView::State::Failed)
            << "the web engine did not start: " << platform::web::WebEngine::error().toStdString();
        EXPECT_TRUE(
            waitFor([&] { return page->webView->state() != WebView::State::Loading; }, kRealMs));
        return page->webView;
    }
    QString barTitle() const {
        auto* title = qobject_cast<QLabel*>(find("navigationTitle"));
        return title ? title->text() : QString();
    }
};

// The FAQ button by courier type: its title, and the page it opens (none for an unknown
// type, whose title the cell keeps). Type 0 is also what the settings page sees before the
// mine page has read the courier's type. The settings page shows no title, nor do its pages.
TEST_F(SettingsTest, FaqByCourierType) {
    const struct {
        qint64 mineTypeId;
        const char* title;
        QString path, pageTitle;  // null: nothing opens
    } cases[] = {
        {0, "   常见问题", "/views/weixin/faq.html", "常见问题"},
        {1, "   服务常见问题", "/views/webview/fwfaq.html", "服务常见问题"},
        {7, "   常见问题", QString(), QString()},
    };
    addCourier();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mineTypeId);
        PostmanImformationHelper::manager().mineTypeId = c.mineTypeId;
        auto* settings = openSettings();
        EXPECT_EQ(settings->title(), QString());
        EXPECT_EQ(settings->cell->commonProblemButton->title(), QString::fromUtf8(c.title));
        press("commonProblemButton");
        if (c.path.isNull()) {
            EXPECT_EQ(topClass(), "SettingTableViewController");
        } else {
            auto* page = qobject_cast<BriskoViewController*>(top());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->urlStr, QString::fromStdString(service->baseUrl()) + c.path);
            EXPECT_EQ(page->bigTitle, QString());
            WebView* view = loadedPage();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->state(), WebView::State::Loaded);
            EXPECT_EQ(view->title(), c.pageTitle);
            EXPECT_EQ(barTitle(), QString());
        }
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

// The terms and about buttons (on touch down) and the hotline.
TEST_F(SettingsTest, TermsAboutAndHotline) {
    const struct {
        const char* button;
        const char* path;
        const char* pageTitle;
    } cases[] = {
        {"TermsOfService", "/views/weixin/service.html", "服务条款"},
        {"aboutMeButton", "/views/weixin/aboutus.html", "关于我们"},
    };
    addCourier();
    openSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        press(c.button);
        auto* page = qobject_cast<BriskoViewController*>(top());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->urlStr, QString::fromStdString(service->baseUrl()) + c.path);
        WebView* view = loadedPage();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->title(), QString::fromUtf8(c.pageTitle));
        nav->popViewControllerAnimated(false);
        processEvents();
    }
    press("ServiceTelButton");
    EXPECT_EQ(topClass(), "SettingTableViewController");
    EXPECT_EQ(platform::Dialler::dialled(), QStringList{"tel://4006000000"});
}

// The web page screen with every page of the web host that the personal centre opens in
// it: the opener's title in the bar (none without one), the page of the web host below
// it, and the session cookie copied when the view loads.
TEST_F(SettingsTest, WebPageScreenShowsEachPageOfTheWebHost) {
    const struct {
        const QString& path;
        const char* bigTitle;  // nullptr: none set
        const char* pageTitle;
    } cases[] = {
        {web::kRunnerHandbookBeijing, "跑客手册", "跑客手册（北京）"},
        {web::kRunnerHandbook, "跑客手册", "跑客手册"},
        {web::kUsageBeijing, "使用须知", "使用须知（北京）"},
        {web::kUsage, "使用须知", "使用须知"},
        {web::kTerms, "服务条款", "服务条款"},
        {web::kCustomerFaq, "常见问题", "常见问题"},
        {web::kAbout, "关于我们", "关于我们"},
        {web::kServiceNotes, "服务须知", "服务须知"},
        {web::kServiceFaq, "服务常见问题", "服务常见问题"},
        {web::kFaq, nullptr, "常见问题"},
        {web::kTerms, nullptr, "服务条款"},
        {web::kAboutUs, nullptr, "关于我们"},
    };
    addCourier();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        platform::UserDefaults::standard().removeObjectForKey(SessionCookie::kDefaultsKey);
        auto* page = new BriskoViewController;
        page->urlStr = web::page(c.path);
        if (c.bigTitle) page->bigTitle = QString::fromUtf8(c.bigTitle);
        push(page);
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey(SessionCookie::kDefaultsKey),
                  QString::fromStdString(session));
        EXPECT_EQ(barTitle(), c.bigTitle ? QString::fromUtf8(c.bigTitle) : QString());
        WebView* view = loadedPage();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->state(), WebView::State::Loaded);
        EXPECT_EQ(view->url().path(), c.path);
        EXPECT_EQ(view->title(), QString::fromUtf8(c.pageTitle));
        // Below the navigation bar, to the bottom of the screen.
        EXPECT_EQ(view->geometry(), QRect(0, 64, 375, 603));
        nav->popViewControllerAnimated(false);
        processEvents();
    }
    EXPECT_TRUE(WebView::liveViews().isEmpty()) << "a page outlives its screen";
}

// "取消" in the sign-out alert changes nothing; "确定" puts the sign-in screen on top.
TEST_F(SettingsTest, SignOutAnswers) {
    addCourier();
    openSettings();
    press("quitRegisterButton");
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "温馨提示");
    EXPECT_EQ(alert()->message(), "确定要退出登录吗");
    tapAlert("取消");
    EXPECT_EQ(topClass(), "SettingTableViewController");
    EXPECT_TRUE(sessionCookieInStore());
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("phone"), "13800001234");

    press("quitRegisterButton");
    tapAlert("确定");
    EXPECT_EQ(topClass(), "RegisterViewController");
    EXPECT_FALSE(sessionCookieInStore());
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("phone"), "NO");
    EXPECT_EQ(nav->viewControllers().size(), 3) << "the screens below stay";
    ASSERT_TRUE(waitFor([&] { return settled(); }, kRealMs));
    EXPECT_TRUE(service->requests().empty()) << "the server is not told";
}

// On a phone whose storage takes no byte more the sign-out cannot be written; it holds all the
// same: the old saved state is dropped, so the next start reads signed out with no saved
// session, and the courier is told.
TEST_F(SettingsTest, ASignOutThatCannotBeWrittenStillHolds) {
    addCourier();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject("CFBundleVersion", "7");
    ASSERT_TRUE(defaults.synchronize());
    openSettings();
    {
        // Every write of the process fails from here, as on a full disk.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit none = saved;
        none.rlim_cur = 0;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
        press("quitRegisterButton");
        tapAlert("确定");
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_EQ(topClass(), "RegisterViewController");
    EXPECT_EQ(alert() ? alert()->title() : QString(), "设置未能保存，请检查手机存储空间");

    defaults.reload();  // what the next start reads
    EXPECT_NE(defaults.stringForKey("phone"), "13800001234");
    EXPECT_TRUE(defaults.stringForKey(SessionCookie::kDefaultsKey).isNull());
}
