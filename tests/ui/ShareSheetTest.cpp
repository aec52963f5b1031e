// The sharing kit's sheet: the connected apps, the result of each choice, the scripted result.

#include "UiFixture.h"

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareKit.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/WidgetTree.h"

#include <QAbstractButton>
#include <optional>

using namespace platform;
using namespace platform::ui;

namespace {

// Fixture for the share sheet; each test starts with no connected apps, no scripted result and
// nothing in the sheet's list of offered content.
class ShareSheetTest : public uitest::UiTest {
  protected:
    // The kit, the sheet and the settings are shared objects, so they are reset before each test.
    // The probe is made the window's root before the window is shown, so the sheet has a screen to
    // present over.
    void SetUp() override {
        UiTest::SetUp();
        ShareKit::shared().resetForTests();
        ShareSheet::resetForTests();
        Settings::shared().resetForTests();
        screen = new uitest::Probe("S", &log);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        content = {"Brisko", "同城60分钟送达", QImage(4, 4, QImage::Format_ARGB32),
                   QUrl("http://127.0.0.1:9/views/webview/share.html")};
    }
    // The shared objects are reset before the base class destroys the window they may still refer
    // to.
    void TearDown() override {
        ShareKit::shared().resetForTests();
        ShareSheet::resetForTests();
        Settings::shared().resetForTests();
        UiTest::TearDown();
    }
    void connectQQOnly() {
        ShareKit::shared().registerApp("key");
        ShareKit::shared().connectQQ("1105234567", "k");
    }
    // Looks up the alerts each time it is called, so it returns null once the sheet has closed or
    // when none was shown.
    AlertController* sheet() {
        const auto alerts = AlertController::presentedAlerts(window.get());
        for (auto* a : alerts)
            if (a->style() == AlertController::Style::ActionSheet) return a;
        return nullptr;
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on. Flushing events
    // after the click lets the completion land in `result`.
    void choose(const QString& title) {
        ASSERT_TRUE(sheet());
        QAbstractButton* b = sheet()->button(title);
        ASSERT_TRUE(b) << title.toStdString();
        b->click();
        uitest::flushEvents();
    }
    // Each call replaces `result` with the newest completion. A test that opens again resets it
    // first so an old result cannot pass.
    void open() {
        ShareSheet::show(screen->view(), content, [this](const ShareResult& r) { result = r; });
    }
    uitest::Probe* screen = nullptr;
    ShareContent content;
    std::optional<ShareResult> result;
};

TEST_F(ShareSheetTest, TheChosenConnectedAppGetsTheLinkAndTheCompletionSuccess) {
    connectQQOnly();
    open();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->actionTitles(), (QStringList{"QQ好友", "QQ空间", "取消"}));
    EXPECT_FALSE(result);
    choose("QQ空间");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->state, ShareState::Success);
    EXPECT_EQ(result->platform, SharePlatform::QZone);
    ASSERT_EQ(ShareKit::shared().sharedItems().size(), 1);
    const ShareRecord shared = ShareKit::shared().sharedItems()[0];
    EXPECT_EQ(shared.platform, SharePlatform::QZone);
    EXPECT_EQ(shared.content.title, "Brisko");
    EXPECT_EQ(shared.content.url, content.url);
    EXPECT_EQ(shared.content.mediaType, 2);
    // One entry per open, whichever app was chosen.
    EXPECT_EQ(ShareSheet::offered().size(), 1);
    // The kit's own tip, gone after a second.
    EXPECT_TRUE(WidgetTree::visibleTexts(window.get()).contains("分享成功"));
    // The tip is hidden by a timer on the virtual clock, so the test advances the clock by one
    // second and then flushes events.
    clock->advance(1000);
    uitest::flushEvents();
    EXPECT_FALSE(WidgetTree::visibleTexts(window.get()).contains("分享成功"));
}

TEST_F(ShareSheetTest, FailuresCarryACodeAndADescriptionAndCancelIsNeither) {
    // Nothing connected: no sheet, a failure.
    open();
    EXPECT_EQ(sheet(), nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->state, ShareState::Fail);
    EXPECT_EQ(result->errorCode, ShareSheet::kNotConnected);
    EXPECT_FALSE(result->errorDescription.isEmpty());

    // A link the kit refuses.
    connectQQOnly();
    // The kit refuses this link, and the failure comes back with `kRefused` rather than
    // `kNotConnected`.
    content.url = QUrl("file:///etc/passwd");
    result.reset();
    open();
    choose("QQ好友");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->state, ShareState::Fail);
    EXPECT_EQ(result->errorCode, ShareSheet::kRefused);
    EXPECT_TRUE(ShareKit::shared().sharedItems().isEmpty());

    // "取消": a cancel, nothing shared.
    result.reset();
    open();
    choose("取消");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->state, ShareState::Cancel);
    EXPECT_TRUE(ShareKit::shared().sharedItems().isEmpty());
    // Three opens, including the first one that showed no sheet, so offered() counts opens and not
    // sheets shown.
    EXPECT_EQ(ShareSheet::offered().size(), 3);
}

TEST_F(ShareSheetTest, AScriptedResultAnswersTheNextSheetOnly) {
    connectQQOnly();
    ShareResult scripted;
    scripted.state = ShareState::Fail;
    scripted.errorCode = 204;
    scripted.errorDescription = "用户未安装";
    // The scripted result answers at once: no sheet is shown, yet the content is still recorded as
    // offered.
    ShareSheet::scriptNextResult(scripted);
    open();
    EXPECT_EQ(sheet(), nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->errorCode, 204);
    EXPECT_EQ(result->errorDescription, "用户未安装");
    ASSERT_EQ(ShareSheet::offered().size(), 1);
    EXPECT_EQ(ShareSheet::offered()[0].text, "同城60分钟送达");

    result.reset();
    // With the script used up, the sheet shows again, and no result comes until a choice is made.
    open();
    EXPECT_NE(sheet(), nullptr) << "the script is used up";
    EXPECT_FALSE(result);
}

}  // namespace
