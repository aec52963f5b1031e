#pragma once
// Plain log lines, without levels, from any thread. Secrets are masked before a line is
// written: session values, SMS codes, passwords, identity card and bank card numbers,
// wherever they stand in a JSON body (however long the value, and to the line's end when
// the line ends inside it), a query or a cookie header; the password of a user in every URL,
// whether or not the URL is well formed: what stands between the scheme's slashes and the
// '@' before the host, after its first ':' (scheme://user:****@host, also when the password
// holds '/', '?', '#', ':' or '@'; only "host:port/path@x", a port of up to five digits,
// reads as a path); the values of query parameters named key, apikey, api_key, access_token,
// token, secret or password in any letter case (also in a URL's fragment); phone numbers
// (any key that names a phone or mobile, and the number of a "tel:" address) keep only
// their last four digits.
//
// The mask takes time linear in the line's length, and fails closed: where one of its
// patterns cannot be run to the line's end (a limit of the engine), the rest of the line is
// replaced by a note that it was masked.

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
    // A value as a whole (a setting, an address), masked as a line is and, since it is one
    // value, also where its start stands for a URL's user: "courier:****@host:1883", white
    // space in a password ("mqtt://courier:****@host"), and a query's key or token to the
    // next parameter or the value's end, white space and quotes included.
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
