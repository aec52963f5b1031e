#pragma once
// What the web engine module offers the web view layer.
//
// The module (src/webengine, a Qt plugin on Qt WebEngine) is built apart and loaded by
// WebEngine when the first page opens, so that nothing else in the process links Qt
// WebEngine: start-up, the screens that show no page, the fuzz targets and the benches
// never pay for Chromium. This header is all the module sees of ours: Qt types only, no
// out-of-line code.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <functional>

class QWidget;

namespace platform::web {

// What a page reports back, always on the main thread.
struct PageEvents {
    std::function<void(bool ok)> loadFinished;
    std::function<void(const QString& title)> titleChanged;
    // The renderer has drawn the page since its last load finished (right after the load
    // it can still be white); the view shows that frame a moment later.
    std::function<void()> rendered;
    // The page asked for an address that the view does not open itself (anything but
    // http, https, about, data and blob, e.g. "tel:"). The view has refused it; `byUser`
    // tells whether a person's tap asked for it, as opposed to a script.
    std::function<void(const QUrl& url, bool byUser)> externalLink;
};

// One page in one widget.
class PageView {
  public:
    virtual ~PageView() = default;
    // The widget that shows the page. It owns this object: deleting it ends the page.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // The page's text as the engine renders it; `done` runs later, on the main thread
    // (with an empty text when the page went away first).
    virtual void toPlainText(const std::function<void(const QString&)>& done) = 0;
};

class Engine {
  public:
    virtual ~Engine() = default;
    // A new page view, a child of `parent`.
    virtual PageView* createPage(QWidget* parent, const PageEvents& events) = 0;
};

}  // namespace platform::web

#define COURIER_WEB_ENGINE_IID "org.courier.platform.web.Engine/1"
Q_DECLARE_INTERFACE(platform::web::Engine, COURIER_WEB_ENGINE_IID)
