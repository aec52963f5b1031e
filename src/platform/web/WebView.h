#pragma once
// A web view: shows one page of the web in a widget of its own, full screen or embedded.
//
// The page engine (Qt WebEngine, in a module of its own) is loaded by the first view that
// loads a page; a view that never loads anything costs nothing. What a page does inside
// the view is the page's business: its links open in the same view, it opens no windows,
// and it reaches nothing of the application (no bridge from scripts into the app). An
// address the view does not open itself goes nowhere, except a "tel:" link that a person
// taps, which goes to the dialler. Pages here never bounce: desktop views do not.
//
// A page may still be white right after it has loaded; isPainted() tells when it has
// drawn, and screenshots wait for it (waitUntilPainted). Every view still alive is
// deleted before the application object goes, as the engine requires: when the process
// ends (Application::terminate) or its event loop quits.

#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace platform::web {

class PageView;

class WebView : public QWidget {
    Q_OBJECT
  public:
    enum class State { Empty, Loading, Loaded, Failed };

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Starts loading `url`. Returns false when the engine cannot start (logged; the view
    // stays empty, WebEngine::error() says why).
    bool load(const QUrl& url);
    // The last address given to load().
    QUrl requestedUrl() const { return requested_; }
    // The address shown now (after redirects and links), or the requested one before.
    QUrl url() const;
    QString title() const;
    State state() const { return state_; }
    // The view shows the page drawn since its last load finished: the renderer has drawn
    // it and the view's picture is no longer a blank one (or the page stayed blank for
    // kBlankGraceMs after it was drawn). Looks at the view's picture while undecided.
    bool isPainted();
    static constexpr int kBlankGraceMs = 3000;
    // The page's text as rendered; `done` runs later on the main thread ("" without a page).
    void toPlainText(const std::function<void(const QString&)>& done);
    // The engine's own widget (nullptr before the first load).
    QWidget* pageWidget() const;

    // Every live view, oldest first.
    static QList<WebView*> liveViews();
    // Processes events until every shown view under `root` that has a page has painted,
    // or `realMs` of real time pass. Returns whether they all painted.
    static bool waitUntilPainted(const QWidget* root, int realMs);

  signals:
    void loadFinished(bool ok);
    void titleChanged(const QString& title);
    void painted();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool ensurePage();
    void externalLink(const QUrl& url, bool byUser);

    PageView* page_ = nullptr;
    QPointer<QWidget> pageWidget_;
    QUrl requested_;
    State state_ = State::Empty;
    bool rendered_ = false;
    QElapsedTimer renderedAt_;
    bool painted_ = false;
};

}  // namespace platform::web
