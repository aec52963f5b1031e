#pragma once
// One page of the web engine module: a QWebEngineView with a page that opens only web
// addresses (http, https and the page's own about:, data: and blob: content), hands any
// other address a person taps (such as "tel:") to the layer without opening it, and tells
// when the renderer has drawn the page after a load.

#include <QWebEngineView>

#include "platform/web/WebEngineModule.h"

class EnginePageView : public QWebEngineView, public platform::web::PageView {
    Q_OBJECT
  public:
    EnginePageView(QWidget* parent, const platform::web::PageEvents& events);
    ~EnginePageView() override;

    QWidget* widget() override { return this; }
    void load(const QUrl& url) override;
    QUrl url() const override;
    QString title() const override;
    void toPlainText(const std::function<void(const QString&)>& done) override;

  private:
    void loadEnded(bool ok);
    void consoleMessage(const QString& message);

    platform::web::PageEvents events_;
    QString renderedToken_;  // what the page's marker script logs once a frame is drawn
};
