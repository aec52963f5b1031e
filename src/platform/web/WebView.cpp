#include "platform/web/WebView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QResizeEvent>
#include <QThread>

#include "platform/app/Application.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineModule.h"

namespace platform::web {

namespace {

QList<WebView*>& views() {
    static QList<WebView*> list;
    return list;
}

// The engine tears itself down from the application's destructor and requires every page
// gone by then; its widgets draw through Qt Quick, whose own clean-up (registered when a page
// first draws, after the first page) runs among the destructor's post routines too, and a
// view deleted after it crashes. So the views go with the application's end while it is
// whole: when the process terminates (which main does on every way out) or its event loop
// quits. The application object's post routine is left for a process that does neither.
void deleteLiveViews() {
    const QList<WebView*> left = views();
    for (WebView* view : left) delete view;
}

}  // namespace

WebView::WebView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("webView"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    views().append(this);
}

WebView::~WebView() {
    views().removeAll(this);
    delete pageWidget_.data();  // deletes page_
    page_ = nullptr;
}

bool WebView::ensurePage() {
    if (page_) return true;
    Engine* engine = WebEngine::engine();
    if (!engine) return false;
    static bool cleanupRegistered = false;
    QPointer<WebView> self(this);
    PageEvents events;
    events.loadFinished = [self](bool ok) {
        if (!self) return;
        self->state_ = ok ? State::Loaded : State::Failed;
        emit self->loadFinished(ok);
    };
    events.titleChanged = [self](const QString& title) {
        if (self) emit self->titleChanged(title);
    };
    events.rendered = [self] {
        if (!self) return;
        self->rendered_ = true;
        self->renderedAt_.start();
    };
    events.externalLink = [self](const QUrl& url, bool byUser) {
        if (self) self->externalLink(url, byUser);
    };
    page_ = engine->createPage(this, events);
    pageWidget_ = page_->widget();
    pageWidget_->setGeometry(rect());
    pageWidget_->show();
    if (!cleanupRegistered) {
        cleanupRegistered = true;
        Application::shared().atEnd(nullptr, deleteLiveViews);
    }
    return true;
}

bool WebView::load(const QUrl& url) {
    requested_ = url;
    rendered_ = false;
    painted_ = false;
    if (!ensurePage()) {
        state_ = State::Failed;
        Log::line(QStringLiteral("web view: %1 not shown: %2")
                      .arg(Log::shownUrl(url.toString()), WebEngine::error()));
        return false;
    }
    state_ = State::Loading;
    page_->load(url);
    return true;
}

QUrl WebView::url() const {
    if (page_) {
        const QUrl shown = page_->url();
        if (!shown.isEmpty()) return shown;
    }
    return requested_;
}

QString WebView::title() const { return page_ ? page_->title() : QString(); }

void WebView::toPlainText(const std::function<void(const QString&)>& done) {
    if (!page_) {
        done(QString());
        return;
    }
    page_->toPlainText(done);
}

QWidget* WebView::pageWidget() const { return pageWidget_.data(); }

bool WebView::isPainted() {
    if (painted_) return true;
    if (!rendered_ || !pageWidget_) return false;
    // Blank: every sampled point has the colour of the first.
    const QImage picture = pageWidget_->grab().toImage();
    bool blank = true;
    const QRgb first = picture.isNull() ? 0 : picture.pixel(0, 0);
    for (int y = 0; blank && y < picture.height(); y += 7)
        for (int x = 0; blank && x < picture.width(); x += 7) blank = picture.pixel(x, y) == first;
    if (blank && renderedAt_.elapsed() < kBlankGraceMs) return false;
    painted_ = true;
    emit painted();
    return true;
}

void WebView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (pageWidget_) pageWidget_->setGeometry(rect());
}

void WebView::externalLink(const QUrl& url, bool byUser) {
    // A number a person taps is offered as a call (the dialler lets only phone numbers
    // through); nothing else leaves the view.
    if (byUser && url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) == 0) {
        Dialler::openUrl(url.toString());
        return;
    }
    Log::line(QStringLiteral("web view: %1 not opened (%2)")
                  .arg(url.scheme(), byUser ? QStringLiteral("tapped") : QStringLiteral("script")));
}

QList<WebView*> WebView::liveViews() { return views(); }

bool WebView::waitUntilPainted(const QWidget* root, int realMs) {
    auto pending = [root] {
        for (WebView* view : views()) {
            if (!view->page_ || !view->isVisible()) continue;
            if (view->state_ != State::Loading && view->state_ != State::Loaded) continue;
            if (root && root != view && !root->isAncestorOf(view)) continue;
            if (!view->isPainted()) return true;
        }
        return false;
    };
    QElapsedTimer timer;
    timer.start();
    while (pending()) {
        if (timer.elapsed() > realMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return true;
}

}  // namespace platform::web
