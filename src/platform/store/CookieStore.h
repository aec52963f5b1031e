#pragma once
// The shared cookie store of the app's HTTP traffic. Cookies with an expiry date
// persist (owner-only file in the data directory); cookies without one live only
// for the process. The network layer reads and writes it through jar().

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QUrl>

class QNetworkCookieJar;

namespace platform {

class CookieStore : public QObject {
    Q_OBJECT
  public:
    static CookieStore& shared();

    QList<QNetworkCookie> cookies() const;
    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const;
    // Adds a cookie, replacing one with the same name, domain and path.
    void setCookie(const QNetworkCookie& cookie);
    // Removes the cookie with the same name, domain and path.
    void deleteCookie(const QNetworkCookie& cookie);
    int deleteCookiesNamed(const QString& name);
    int deleteCookiesWithValue(const QString& value);

    // The jar that network managers use; it reads and writes this store.
    QNetworkCookieJar* jar();

    // Reads the persisted cookies of the current data directory again (tests, after a restart).
    void reload();
    void resetForTests();

  private:
    CookieStore();
    void save();
    void dropExpired();
    QList<QNetworkCookie> cookies_;
    QNetworkCookieJar* jar_ = nullptr;
};

}  // namespace platform
