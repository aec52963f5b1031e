#include "EnginePageView.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace {

// The page: the navigation rule, and the console where the rendered marker reports.
class EnginePage : public QWebEnginePage {
  public:
    EnginePage(QObject* parent, std::function<void(const QUrl&, bool)> external,
               std::function<void(const QString&)> console)
        : QWebEnginePage(parent), external_(std::move(external)), console_(std::move(console)) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        static const QStringList kOwn = {"http", "https", "about", "data", "blob"};
        if (kOwn.contains(url.scheme().toLower()))
            return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        if (external_) external_(url, type == NavigationTypeLinkClicked);
        return false;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        if (console_) console_(message);
    }

  private:
    std::function<void(const QUrl&, bool)> external_;
    std::function<void(const QString&)> console_;
};

}  // namespace

EnginePageView::EnginePageView(QWidget* parent, const platform::web::PageEvents& events)
    : QWebEngineView(parent), events_(events) {
    setContextMenuPolicy(Qt::NoContextMenu);
    auto* page = new EnginePage(
        this,
        [this](const QUrl& url, bool byUser) {
            if (events_.externalLink) events_.externalLink(url, byUser);
        },
        [this](const QString& message) { consoleMessage(message); });
    QWebEngineSettings* settings = page->settings();
    // A page of the web host is a document to read: no windows of its own, no clipboard,
    // no plug-ins, no full screen, no local files; a page that cannot be loaded stays
    // empty rather than showing the engine's error page.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    setPage(page);
    connect(page, &QWebEnginePage::loadStarted, this, [this] { renderedToken_.clear(); });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) { loadEnded(ok); });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (events_.titleChanged) events_.titleChanged(title);
    });
}

EnginePageView::~EnginePageView() {
    // The page goes before the view, while the view can still release it.
    events_ = {};
    delete page();
}

void EnginePageView::load(const QUrl& url) { QWebEngineView::load(url); }

QUrl EnginePageView::url() const { return QWebEngineView::url(); }

QString EnginePageView::title() const { return QWebEngineView::title(); }

void EnginePageView::toPlainText(const std::function<void(const QString&)>& done) {
    page()->toPlainText(done);
}

void EnginePageView::loadEnded(bool ok) {
    if (events_.loadFinished) events_.loadFinished(ok);
    // Two animation frames after the load the renderer has drawn the page; the marker
    // runs in a world of its own that the page's scripts cannot see.
    renderedToken_ = QStringLiteral("courier-rendered-%1")
                         .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    page()->runJavaScript(
        QStringLiteral("requestAnimationFrame(function(){requestAnimationFrame(function(){"
                       "console.log('%1');});});")
            .arg(renderedToken_),
        QWebEngineScript::ApplicationWorld);
}

void EnginePageView::consoleMessage(const QString& message) {
    if (renderedToken_.isEmpty() || message != renderedToken_) return;
    renderedToken_.clear();
    if (events_.rendered) events_.rendered();
}
