// The web view on the real engine, headless: pages of the local service loaded, read back
// and painted; what a page may and may not open. These tests fail (never skip) when the
// engine cannot start.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTest>
#include <memory>

#include "platform/log/Log.h"
#include "platform/ui/WidgetTree.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

using platform::web::WebEngine;
using platform::web::WebView;

namespace {

// Real-time ceiling for the engine's own work; a test waits on the condition, not the time.
constexpr int kEngineMs = 60000;

bool engineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("libQt6WebEngineCore");
}

}  // namespace

class WebViewTest : public AppTestEnv {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(375, 667);
        view = new WebView(window.get());
        view->setGeometry(0, 0, 375, 667);
        window->show();
    }
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(WebView::liveViews().isEmpty()) << "views outlive their window";
        AppTestEnv::TearDown();
    }
    QUrl page(const char* path) const {
        return QUrl(QString::fromStdString(service.baseUrl()) + QString::fromUtf8(path));
    }
    // Loads and waits for the end of the load; fails when the engine cannot start.
    void open(const QUrl& url) {
        ASSERT_TRUE(view->load(url))
            << "the web engine did not start: " << WebEngine::error().toStdString();
        ASSERT_TRUE(waitFor([&] { return view->state() != WebView::State::Loading; }, kEngineMs));
    }
    QString text() {
        QString result;
        bool done = false;
        view->toPlainText([&](const QString& t) {
            result = t;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }, kEngineMs));
        return result;
    }

    LocalServiceFixture service;
    std::unique_ptr<QWidget> window;
    WebView* view = nullptr;
};

TEST_F(WebViewTest, LoadsAPageOfTheLocalServiceAndReadsItBack) {
    open(page("/views/weixin/aboutus.html"));
    EXPECT_EQ(view->state(), WebView::State::Loaded);
    EXPECT_EQ(view->title(), QString::fromUtf8("关于我们"));
    EXPECT_TRUE(text().contains(QString::fromUtf8("同城即时跑腿服务平台")));
    EXPECT_EQ(view->url(), page("/views/weixin/aboutus.html"));
    EXPECT_EQ(service.requestsTo("/views/weixin/aboutus.html").size(), 1u);
    EXPECT_TRUE(WebEngine::isLoaded());
    EXPECT_TRUE(engineMapped());
}

// Right after the load a page can still be white: a screenshot waits until it has drawn.
TEST_F(WebViewTest, ScreenshotShowsThePageNotABlankView) {
    ASSERT_TRUE(view->load(page("/views/weixin/service.html"))) << WebEngine::error().toStdString();
    const QImage shot = platform::ui::WidgetTree::screenshot(window.get());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(view->isPainted());
    // The page's yellow header band, then its light grey body.
    const qreal dpr = shot.devicePixelRatio();
    auto colourAt = [&](int x, int y) {
        return shot.pixelColor(int(x * dpr), int(y * dpr)).name();
    };
    EXPECT_EQ(colourAt(365, 5).toStdString(), "#fdcb0e");
    EXPECT_EQ(colourAt(365, 600).toStdString(), "#f7f7f7");
    if (!qEnvironmentVariableIsEmpty("COURIER_SHOTS_DIR"))
        shot.save(qEnvironmentVariable("COURIER_SHOTS_DIR") + "/web-view.png");
}

// A page that cannot be reached leaves the view empty, with no error page of the engine.
TEST_F(WebViewTest, APageThatCannotBeLoadedLeavesTheViewEmpty) {
    QUrl closed(QStringLiteral("http://127.0.0.1:9/views/weixin/faq.html"));
    open(closed);
    EXPECT_EQ(view->state(), WebView::State::Failed);
    EXPECT_EQ(text().trimmed(), QString());
}
