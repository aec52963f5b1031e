#include "centre/BriskoViewController.h"

#include <QUrl>
#include <QWidget>

#include "core/SessionCookie.h"
#include "platform/web/WebView.h"

namespace {
// The page fills the screen below the navigation bar, as a phone's web view does when it
// keeps its content clear of a translucent bar.
constexpr int kBarBottom = 64;
}  // namespace

BriskoViewController::BriskoViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void BriskoViewController::viewDidLoad() {
    setTitle(bigTitle);
    QWidget* root = view();
    webView = new platform::web::WebView(root);
    webView->setGeometry(0, kBarBottom, root->width(), root->height() - kBarBottom);
    webView->load(QUrl(urlStr));
    // The cookies as they are now, before the page has arrived.
    SessionCookie::copyToDefaults();
}
