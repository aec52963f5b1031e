/*
 * Tests ShareKit's recognition of return URLs, its record of shares and its state without
 * settings, and also tests SystemSound's play counts. The ShareKit fixture resets the shared kit
 * before and after each test. It also fills Settings with share, QQ and WeChat ids, so
 * setupFromSettings has apps to connect.
 */
#include "KitsFixture.h"
#include "platform/share/ShareKit.h"
#include "platform/sound/SystemSound.h"

using namespace platform;

namespace {

class ShareKitTest : public KitsTest {
  protected:
    // The kit is a shared object: resetting it here and in TearDown keeps handled URLs and shared
    // items from leaking between tests.
    void SetUp() override {
        KitsTest::SetUp();
        ShareKit::shared().resetForTests();
        Settings::shared().set("shareKey", "0123456789ab");
        Settings::shared().set("qqAppId", "1105234567");
        Settings::shared().set("qqAppKey", "qqkeyvalue");
        Settings::shared().set("wechatAppId", "wx0123456789abcdef");
        Settings::shared().set("wechatSecret", "0123456789abcdef0123456789abcdef");
    }
    void TearDown() override {
        ShareKit::shared().resetForTests();
        KitsTest::TearDown();
    }
    static ShareKit& kit() { return ShareKit::shared(); }
};

// The uppercase WeChat case passes, so scheme matching ignores case. The id one higher fails, so
// the whole app id must match.
TEST_F(ShareKitTest, ReturnUrlsAreRecognisedByTheMessagingAppsSchemes) {
    kit().setupFromSettings();
    const struct {
        const char* url;
        bool ours;
    } cases[] = {
        {"tencent1105234567://qzapp/mqzone/0?generalpastboard=1", true},
        {"QQ41E08A87://response_from_qq?source=qq&error=0", true},  // 1105234567 in hex
        {"wx0123456789abcdef://platformId=wechat", true},
        {"WX0123456789ABCDEF://oauth?code=1", true},
        {"tencent1105234568://x", false},
        {"wx999://platformId=wechat", false},
        {"https://example.org/", false},
        {"no scheme at all", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit().handleOpenURL(QUrl(c.url), "com.tencent.xin", {}), c.ours) << c.url;
    // Only the four recognised URLs are recorded.
    EXPECT_EQ(kit().handledUrls().size(), 4);
}

TEST_F(ShareKitTest, SharesAreRecordedOnlyForConnectedAppsAndWebLinks) {
    kit().setupFromSettings();
    QImage icon(8, 8, QImage::Format_ARGB32);
    const ShareContent page{"跑客", "一起来跑腿", icon,
                            QUrl("http://127.0.0.1:8080/views/recommend/share.html?postmanId=7")};
    // Only the two shares with an http link are recorded, in call order. The javascript: and file:
    // links are refused and leave no record.
    EXPECT_TRUE(kit().share(SharePlatform::WeChatSession, page));
    EXPECT_TRUE(kit().share(SharePlatform::QZone, page));
    EXPECT_FALSE(kit().share(SharePlatform::QQFriend, {"t", "x", {}, QUrl("javascript:alert(1)")}));
    EXPECT_FALSE(kit().share(SharePlatform::QQFriend, {"t", "x", {}, QUrl("file:///etc/passwd")}));

    ASSERT_EQ(kit().sharedItems().size(), 2);
    EXPECT_EQ(kit().sharedItems()[0].platform, SharePlatform::WeChatSession);
    EXPECT_EQ(kit().sharedItems()[0].content.title, QString::fromUtf8("跑客"));
    EXPECT_EQ(kit().sharedItems()[1].content.url, page.url);
    // The WeChat secret set in SetUp must not appear in any captured log line.
    for (const QString& line : Log::captured())
        EXPECT_FALSE(line.contains("0123456789abcdef0123456789abcdef"));
}

TEST_F(ShareKitTest, WithoutSettingsNothingIsConnected) {
    // This clears the values SetUp just stored, so setupFromSettings finds no app ids.
    Settings::shared().resetForTests();
    kit().setupFromSettings();
    EXPECT_TRUE(kit().availablePlatforms().isEmpty());
    EXPECT_FALSE(kit().handleOpenURL(QUrl("tencent://x")));
    EXPECT_FALSE(
        kit().share(SharePlatform::WeChatSession, {"t", "x", {}, QUrl("https://example.org")}));
}

// Counts are kept per sound id and overall: two plays of 1000 and one of 1007 give 2 and 3. They
// are static, so the test resets them at both ends.
TEST(SystemSound, PlaysAreCountedAndLogged) {
    SystemSound::resetForTests();
    Log::startCapture();
    SystemSound::play(1000);
    SystemSound::play(1000);
    SystemSound::play(1007);
    EXPECT_EQ(SystemSound::playCount(1000), 2);
    EXPECT_EQ(SystemSound::playCount(), 3);
    // Capture was started before the plays, so their log lines are in it.
    EXPECT_TRUE(Log::captured().contains("system sound 1000"));
    Log::stopCapture();
    SystemSound::resetForTests();
}

}  // namespace
