#pragma once
// The web engine module: the plugin that the web view layer loads when the first page
// opens. It makes page views on Qt WebEngine, all on one off-the-record profile (nothing
// of a page is kept on disk).

#include <QObject>

#include "platform/web/WebEngineModule.h"

class WebEngineModule : public QObject, public platform::web::Engine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID COURIER_WEB_ENGINE_IID)
    Q_INTERFACES(platform::web::Engine)
  public:
    platform::web::PageView* createPage(QWidget* parent,
                                        const platform::web::PageEvents& events) override;
};
