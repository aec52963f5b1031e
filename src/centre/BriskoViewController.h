#pragma once
// The web page screen: one page of the web host, full screen under the navigation bar,
// with the opener's title (none when `bigTitle` is unset) and the bar's standard back
// button. The opener sets `urlStr` (the web host's base followed by the page's path) and
// `bigTitle`, then pushes it. The page loads once, when the view loads; what the page does
// after that is the page's business, and a page that cannot be loaded leaves the view
// empty. Loading the view also copies the session cookie to the saved "cookie".
//
// Widget names: webView.

#include "platform/ui/ViewController.h"

namespace platform::web {
class WebView;
}

class BriskoViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit BriskoViewController(QObject* parent = nullptr);

    QString urlStr;
    QString bigTitle;
    platform::web::WebView* webView = nullptr;

  protected:
    void viewDidLoad() override;
};
