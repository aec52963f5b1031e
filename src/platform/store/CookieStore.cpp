/*
 * Keeps one in-memory list of cookies. The list is loaded from the data directory when the shared
 * store is first used and written back after every change. The network layer reaches it through a
 * StoreJar that forwards lookups and accepted cookies here. A cookie's slot is its name, domain
 * and path, and setting one replaces the cookie in that slot. Expiry is judged against the app's
 * Clock, and cookies without an expiry date never reach the file.
 */
#include "platform/store/CookieStore.h"

#include <QFile>
#include <QNetworkCookieJar>

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/store/DataDirectory.h"

namespace platform {

namespace {

QString storePath() { return DataDirectory::filePath("cookies.dat"); }

bool sameSlot(const QNetworkCookie& a, const QNetworkCookie& b) {
    return a.name() == b.name() && a.domain() == b.domain() && a.path() == b.path();
}

// Forwards the network layer's cookie handling to the shared store.
class StoreJar : public QNetworkCookieJar {
  public:
    explicit StoreJar(CookieStore* store) : QNetworkCookieJar(store), store_(store) {}

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override {
        return store_->cookiesForUrl(url);
    }
    bool setCookiesFromUrl(const QList<QNetworkCookie>& list, const QUrl& url) override {
        bool any = false;
        for (QNetworkCookie cookie : list) {
            // Missing parts are filled in from the URL before the check. Only cookies that
            // validateCookie() accepts reach the store, and the result is true when at least one
            // did.
            cookie.normalize(url);
            if (!validateCookie(cookie, url)) continue;
            store_->setCookie(cookie);
            any = true;
        }
        return any;
    }

  private:
    CookieStore* store_;
};

bool domainMatches(const QString& cookieDomain, const QString& host) {
    if (cookieDomain.isEmpty()) return false;
    QString domain = cookieDomain;
    // A leading dot matches the host and its subdomains on a label boundary: ".example.com"
    // matches "example.com" and "a.example.com", but not "badexample.com". Without a dot, only the
    // exact host matches.
    if (domain.startsWith('.')) {
        domain = domain.mid(1);
        return host == domain || host.endsWith('.' + domain);
    }
    return host == domain;
}

}  // namespace

CookieStore& CookieStore::shared() {
    static CookieStore* store = new CookieStore();
    return *store;
}

CookieStore::CookieStore() { reload(); }

QNetworkCookieJar* CookieStore::jar() {
    if (!jar_) jar_ = new StoreJar(this);
    return jar_;
}

QList<QNetworkCookie> CookieStore::cookies() const { return cookies_; }

QList<QNetworkCookie> CookieStore::cookiesForUrl(const QUrl& url) const {
    const qint64 now = Clock::shared().nowMs();
    const QString host = url.host();
    QString path = url.path();
    if (path.isEmpty()) path = "/";
    QList<QNetworkCookie> out;
    for (const QNetworkCookie& c : cookies_) {
        // Cookies that expired while in memory stay in the list until the next reload, so they are
        // skipped here.
        if (!c.isSessionCookie() && c.expirationDate().toMSecsSinceEpoch() <= now) continue;
        if (!domainMatches(c.domain(), host)) continue;
        // A cookie without a path counts as "/", and the URL's path must start with the cookie's
        // path.
        if (!path.startsWith(c.path().isEmpty() ? QStringLiteral("/") : c.path())) continue;
        if (c.isSecure() && url.scheme() != "https") continue;
        out << c;
    }
    return out;
}

void CookieStore::setCookie(const QNetworkCookie& cookie) {
    for (int i = 0; i < cookies_.size(); ++i) {
        if (sameSlot(cookies_[i], cookie)) {
            cookies_.removeAt(i);
            break;
        }
    }
    const bool expired = !cookie.isSessionCookie() &&
                         cookie.expirationDate().toMSecsSinceEpoch() <= Clock::shared().nowMs();
    // An already expired cookie only removes the one in its slot, so setting it deletes that
    // cookie.
    if (!expired) cookies_ << cookie;
    save();
}

void CookieStore::deleteCookie(const QNetworkCookie& cookie) {
    for (int i = 0; i < cookies_.size(); ++i) {
        if (sameSlot(cookies_[i], cookie)) {
            cookies_.removeAt(i);
            save();
            return;
        }
    }
}

int CookieStore::deleteCookiesNamed(const QString& name) {
    // Names and values are bytes, compared with the UTF-8 form of the text. The file is rewritten
    // only when something was removed.
    const int removed =
        cookies_.removeIf([&](const QNetworkCookie& c) { return c.name() == name.toUtf8(); });
    if (removed) save();
    return removed;
}

int CookieStore::deleteCookiesWithValue(const QString& value) {
    const int removed =
        cookies_.removeIf([&](const QNetworkCookie& c) { return c.value() == value.toUtf8(); });
    if (removed) save();
    return removed;
}

void CookieStore::dropExpired() {
    const qint64 now = Clock::shared().nowMs();
    cookies_.removeIf([now](const QNetworkCookie& c) {
        return !c.isSessionCookie() && c.expirationDate().toMSecsSinceEpoch() <= now;
    });
}

void CookieStore::save() {
    QByteArray bytes;
    for (const QNetworkCookie& c : cookies_) {
        if (c.isSessionCookie()) continue;  // process-only
        bytes += c.toRawForm(QNetworkCookie::Full) + '\n';
    }
    // A failed write leaves the in-memory list as it is, while the old file stays on disk.
    if (!DataDirectory::writeFile(storePath(), bytes)) Log::line("cookies: write failed");
}

void CookieStore::reload() {
    cookies_.clear();
    QFile file(storePath());
    if (!file.open(QIODevice::ReadOnly)) return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        for (const QNetworkCookie& c : QNetworkCookie::parseCookies(line)) {
            if (!c.isSessionCookie()) cookies_ << c;
        }
    }
    // Expired cookies from the file are dropped in memory only; the file itself changes at the
    // next save.
    dropExpired();
}

void CookieStore::resetForTests() { reload(); }

}  // namespace platform
