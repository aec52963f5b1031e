/*
 * Makes each page view on Qt WebEngine. Before the first view is made, it sets up the shared
 * default profile: HTTP cache in memory only, no persistent cookies, and a fixed Chinese
 * accept-language.
 */
#include "WebEngineModule.h"

#include <QWebEngineProfile>

#include "EnginePageView.h"

platform::web::PageView* WebEngineModule::createPage(QWidget* parent,
                                                     const platform::web::PageEvents& events) {
    // This function-local flag means only the first call sets up the profile; every later call
    // goes straight to making the view.
    static bool profileReady = false;
    if (!profileReady) {
        profileReady = true;
        QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->setHttpAcceptLanguage(QStringLiteral("zh-CN,zh"));
    }
    return new EnginePageView(parent, events);
}
