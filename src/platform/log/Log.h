#pragma once
// Plain log lines, without levels, from any thread. Secrets are masked before a line is
// written: session values, SMS codes, passwords, identity card and bank card numbers,
// wherever they stand in a JSON body, a query or a cookie header; the password of a user in
// every URL, whether or not the URL is well formed: what stands between the scheme's
// slashes and the '@' before the host, after its first ':' (scheme://user:****@host, also
// when the password holds '/', '?', '#' or '@'); the values of query parameters named key,
// apikey, api_key, access_token, token, secret or password in any letter case (also in a
// URL's fragment); phone numbers (any key that names a phone or mobile, and the number of a
// "tel:" address) keep only their last four digits.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QJsonValue;

namespace platform {

class Log {
  public:
    using Sink = std::function<void(const QString&)>;

    static void line(const QString& text);
    // Masks the secrets in `text` (also used before text reaches the log).
    static QString mask(const QString& text);
    // A value as a whole (a setting), masked as a line is and, since it is one value, also
    // where its start stands for a URL's user: "courier:****@host:1883", and white space
    // in a password ("mqtt://courier:****@host").
    static QString maskValue(const QString& value);
    // A JSON value or map as one compact line for the log (a scalar as its text).
    static QString compact(const QJsonValue& value);
    static QString compact(const QVariantMap& map);

    // Lines captured since the last capture start (tests).
    static void startCapture();
    static QStringList captured();
    static void stopCapture();

    // Where lines go besides the capture; stderr by default.
    static void setSink(Sink sink);
    // Additional key names whose values are secrets.
    static void addSecretKey(const QString& key);
};

}  // namespace platform
