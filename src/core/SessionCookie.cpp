/*
 * Moves the session cookie between the shared cookie store and a saved user default: copy its
 * value out, read the saved value back, and rebuild a cookie for the API host.
 */
#include "core/SessionCookie.h"

#include <QNetworkCookie>

#include "platform/settings/Settings.h"
#include "platform/store/CookieStore.h"
#include "platform/store/UserDefaults.h"

namespace SessionCookie {

bool copyToDefaults() {
    bool found = false;
    for (const QNetworkCookie& cookie : platform::CookieStore::shared().cookies()) {
        // Cookies with other names are skipped; with several matches each write replaces the last,
        // so the final one stays.
        if (cookie.name() != kName.toUtf8()) continue;
        platform::UserDefaults::standard().setObject(kDefaultsKey,
                                                     QString::fromUtf8(cookie.value()));
        found = true;
    }
    return found;
}

void rebuild(const QString& value) {
    QNetworkCookie cookie(kName.toUtf8(), value.toUtf8());
    cookie.setDomain(platform::Settings::shared().apiHost());
    cookie.setPath(QStringLiteral("/"));
    platform::CookieStore::shared().setCookie(cookie);
}

QString saved() {
    const QVariant v = platform::UserDefaults::standard().objectForKey(kDefaultsKey);
    // A saved value that is not a string reads as a null QString, as does no value at all.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

}  // namespace SessionCookie
