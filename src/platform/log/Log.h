#pragma once
// Plain log lines, without levels, from any thread. The log shows what the app did, never
// whom for: no secret and no person's data (a number, a name, an address, a position, free
// text) in any line.
//
// What a value shows is decided by what it is, in one place (LogShown.cpp): a JSON value
// (a request's body, a reply, a push message) keeps its keys and structure, and a value is
// shown only under a key on the list of keys known to hold neither a personal datum nor a
// secret, only when it is of the kind that key holds (a record's number, shown as its digest
// under the installation's key; a small number, one of the app's codes, a time, the service's
// message: "msg" at the top of a reply, nowhere else), and only where every key above it is on
// the list too (a safe key, or a key that holds the service's records), and then through the
// last net; every other value is written as its kind and size ("name":<text, 3>), at any
// depth, and so is a key that is none of the app's (<key, 11>). A URL shows its scheme, host, port
// and path, the names of its query and the values of the names on the same list; never its user,
// and a path's coordinates not at all. What cannot be read is not shown.
//
// As a last net, every line is masked before it is written (mask()): every number of seven
// digits or more, however it is grouped (any run of characters that holds no letter between
// two of its digits; any script's digits, Chinese numerals too), save a date with its time
// and an IPv4 address; e-mail addresses (an at-sign spaced or written "(at)" too); positions in
// degrees, minutes and seconds, however marked; fractions of more than two digits (a position finer
// than about a kilometre, with a decimal point or comma) cut to two; the password of a URL's user,
// the values of query parameters that name keys and tokens, and cookie headers. The mask takes time
// linear in the line's length and fails closed: what it could not read to the end is masked.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QJsonValue;

namespace platform {

class Log {
  public:
    using Sink = std::function<void(const QString&)>;

    // How much of a body shown() writes (and how much of a reply the request manager logs).
    static constexpr qsizetype kShownChars = 4096;

    static void line(const QString& text);
    // The last net over `text` (every line goes through it).
    static QString mask(const QString& text);
    // A value as a whole (a setting, an address), masked as a line is and, since it is one
    // value, also where its start stands for a URL's user: "courier:****@host:1883", white
    // space in a password ("mqtt://courier:****@host"), and a query's key or token to the
    // next parameter or the value's end, white space and quotes included.
    static QString maskValue(const QString& value);

    // What a JSON value shows: keys and structure, a value only under a safe key, the rest
    // as its kind and size; at most `limit` characters (then "…"). shown() walks a reply (or a
    // body the app sends): its top-level "msg" is the service's message. shownRecord() walks
    // anything else (a record, a push message's, as the map overload does): no "msg" shows.
    static QString shown(const QJsonValue& value, qsizetype limit = kShownChars);
    static QString shownRecord(const QJsonValue& value, qsizetype limit = kShownChars);
    static QString shown(const QVariantMap& map, qsizetype limit = kShownChars);
    // A body as it was sent or received: JSON as shown() writes it (a reply), anything else as
    // its kind and size.
    static QString shownBody(const QByteArray& body, qsizetype limit = kShownChars);
    // One named value (a query parameter, a form field, a field of a record, a reply's "msg"):
    // the value through the last net when its name is on the safe list and the value is of the
    // kind the name holds, else its kind and size.
    static QString shownField(const QString& name, const QString& value);
    // A URL: scheme, host, port, path (without coordinates) and query, each value shown as
    // shownField() shows it; never the user part nor the fragment. Without `withPath`, the
    // scheme, host and port only (an image's address may be all that guards it).
    static QString shownUrl(const QString& url, bool withPath = true);
    // The path of a URL as shownUrl() shows it.
    static QString shownPath(const QString& url);
    // Whether the values under `key` are known to hold neither a personal datum nor a secret.
    static bool isSafeKey(QStringView key);

    // Lines captured since the last capture start (tests).
    static void startCapture();
    static QStringList captured();
    static void stopCapture();

    // Where lines go besides the capture; stderr by default.
    static void setSink(Sink sink);
};

}  // namespace platform
