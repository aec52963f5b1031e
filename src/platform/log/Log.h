#pragma once
// Plain log lines, without levels, from any thread. Secrets are masked before a line is
// written: session values, SMS codes, passwords, identity card and bank card numbers,
// wherever they stand in a JSON body, a query or a cookie header, and the password of every
// URL (scheme://user:****@host); phone numbers (any key
// that names a phone or mobile, and the number of a "tel:" address) keep only their last four
// digits.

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
    // `text` with the password of each URL in it, if any, replaced by "****".
    static QString maskUrlPasswords(const QString& text);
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
