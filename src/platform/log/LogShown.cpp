// What a logged value shows, decided by what it is: the one list of safe keys, and the walk
// that writes a JSON value, a body and a URL from it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QHash>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace platform {

namespace {

// What a safe key's value may be for the log to show it; a value of another kind under that
// key is written as its kind and size, as any other value is.
enum Kind : unsigned {
    Number = 1,  // a JSON number
    Flag = 2,    // true or false
    Token = 4,   // a code or a number as text: ASCII letters, digits and "_-.:", up to 64
    Time = 8,    // a date and time: digits and "-:. TZ+"
    // Any plain text of one line, up to 200 characters: the service's message about a request,
    // shown only at the top of its reply; below it (a record's, a push's) it is anyone's free
    // text, written as its kind.
    Text = 16,
    // Holds the service's records (an object, or an array of them): its own value is never
    // shown, but the values inside it are decided by their own keys, as at the top.
    Records = 32,
};

struct SafeKey {
    const char* key;
    unsigned kinds;
    const char* why;  // why its values hold neither a personal datum nor a secret
};

// The keys whose values the log shows, and the keys that hold the service's records. A key is
// here only when what it holds says what the app or the service did, never whom for; and only
// a value of the kind the key holds is shown, and only where every key above it is on this
// list too: an "id" under "sessionId" or "bankCard" is a secret's or a person's, not a
// record's. Every other value is written as its kind and size. Keys are compared as the JSON
// decodes them, in their letter case.
constexpr SafeKey kSafeKeys[] = {
    // The service's envelope.
    {"state", Number | Token, "the reply's result code, or a record's state"},
    {"stateBJ", Number | Token, "a batch's state"},
    {"status", Number | Token, "a result or state code"},
    {"msg", Text,
     "the service's message about the request, at the top of its reply only (the last net masks "
     "numbers in it)"},
    {"result", Number | Flag | Token, "a result code"},
    {"error", Number | Flag | Token, "an error's code"},
    {"success", Number | Flag, "whether the request succeeded"},
    // Push messages.
    {"action", Token, "the name of what a request or a push message is for"},
    {"content_type", Token, "the kind of a push message"},
    {"badge", Number, "a count on the app's icon"},
    {"sound", Token, "the name of a notification's sound"},
    // Records' numbers and kinds: which record, not whose.
    {"id", Number | Token, "a record's number in the service (an order, a job, a batch)"},
    {"ID", Number | Token, "a record's number in the service"},
    {"orderId", Number | Token, "an order's number in the service"},
    {"batchId", Number | Token, "a batch's number in the service"},
    {"batchNo", Number | Token, "an order's place in its batch"},
    {"category", Number | Token, "a service category's number"},
    {"pCategory", Number | Token, "a parent service category's number"},
    {"type", Number | Token, "a record's kind"},
    {"orderType", Number | Token, "an order's kind"},
    {"orderState", Number | Token, "an order's state"},
    {"sendType", Number | Token, "how an order is sent"},
    {"payType", Number | Token, "how an order is paid"},
    {"mapType", Number | Token, "which map kit"},
    {"clientType", Number | Token, "which client"},
    {"online", Number | Flag, "on duty or off"},
    // Paging and counts.
    {"page", Number | Token, "a page number"},
    {"limit", Number | Token, "a page's size"},
    {"offset", Number | Token, "where a page starts"},
    {"maxPage", Number, "how many pages"},
    {"total", Number, "how many records"},
    {"cnt", Number, "how many records"},
    {"batchCnt", Number, "how many orders a batch holds"},
    {"count", Number, "how many records"},
    // When the order flow's steps happened: a time, not a person.
    {"createAt", Time, "when a record was made"},
    {"updateAt", Time, "when a record changed"},
    {"catchAt", Time, "when an order was grabbed"},
    {"arriveAt", Time, "when the courier arrived"},
    {"takeAt", Time, "when the goods were taken"},
    {"takeingAt", Time, "when the goods were taken"},
    {"sendAt", Time, "when an order was delivered"},
    {"finishAt", Time, "when an order was finished"},
    {"cancelAt", Time, "when an order was cancelled"},
    // What holds the service's records, in its replies and push messages: the records' own
    // keys decide what of them is shown (a courier's name and phone are not).
    {"postman", Records, "the courier's own record (sign-in, profile)"},
    {"order", Records, "one order"},
    {"orders", Records, "a list of orders, or a batch's member orders"},
    {"batch", Records, "a batch of orders"},
    {"business", Records, "one local-service job, or a list of them"},
    {"bill", Records, "the courier's bills"},
    {"points", Records, "the courier's points records"},
    {"credit", Records, "the courier's credit records"},
    {"notices", Records, "the notices to couriers"},
    {"suggestions", Records, "the courier's feedback and its answers"},
    {"categories", Records, "service categories"},
    {"categorys", Records, "service categories"},
    {"items", Records, "the groups and kinds of a service category"},
    {"extras", Records, "the record a push message carries (an offer, a status)"},
    {"data", Records, "the record a push notification carries"},
    {"aps", Records, "a push notification's alert, badge and sound"},
    {"userInfo", Records, "the record a notification carries (an offer)"},
    {"photo", Records, "the goods photos sent with a pick-up: how many, and when each was taken"},
    {"list", Records, "the photos of a pick-up"},
    {"pics", Records, "an order's photos from its customer: when each was taken"},
    {"postmanPics", Records, "an order's goods photos from its courier: when each was taken"},
    {"position", Records,
     "the courier's reported position: its map kind (its numbers are no "
     "safe key's)"},
};

// A shown text is at most this long; a longer one is written as its kind and size.
constexpr qsizetype kShownTextChars = 200;
// An array shows this many of its elements, then how many it holds.
constexpr qsizetype kShownElements = 3;
// Nesting deeper than this is written as its kind only (the walk's stack stays small).
constexpr int kMaxDepth = 64;
// A string that holds JSON is walked when it is this short, and as long as the walk has
// parsed no more than kEmbeddedBudget characters of such strings; else it is its kind.
constexpr qsizetype kEmbeddedChars = 16 * 1024;
constexpr qsizetype kEmbeddedBudget = 64 * 1024;

const QString kEllipsis = QStringLiteral("…");

// The entry of `key` on the list, or null.
const SafeKey* safeKey(const QString& key) {
    static const QHash<QString, const SafeKey*> keys = [] {
        QHash<QString, const SafeKey*> hash;
        for (const SafeKey& safe : kSafeKeys) hash.insert(QString::fromLatin1(safe.key), &safe);
        return hash;
    }();
    return keys.value(key, nullptr);
}

// Plain text: printable ASCII without quotes, backslashes or control characters, or any
// letter of a script (the service's messages are Chinese). Shown when its key is safe.
bool isPlainText(QStringView text) {
    for (const QChar c : text) {
        if (c.isHighSurrogate() || c.isLowSurrogate()) return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('"') ||
            c == QLatin1Char('\\'))
            return false;
        if (c.unicode() >= 0x80 && !c.isPrint()) return false;
    }
    return true;
}

// A key the log writes as it is: a name of ASCII letters, digits and "_-.$", not too long.
bool isPlainName(QStringView name) {
    if (name.isEmpty() || name.size() > 64) return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '_' || u == '-' || u == '.' || u == '$';
        if (!ok) return false;
    }
    return true;
}

QString kindAndSize(const char* kind, qsizetype size) {
    return QStringLiteral("<%1, %2>").arg(QLatin1String(kind)).arg(size);
}

QString numberText(double d) {
    if (!std::isfinite(d)) return QStringLiteral("<number>");
    if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 17);
}

// A code or a number written as text.
bool isToken(QStringView text) {
    if (text.isEmpty() || text.size() > 64) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '_' || u == '-' || u == '.' || u == ':';
        if (!ok) return false;
    }
    return true;
}

// A date and time ("2026-12-16 09:26:07", "2026-12-16T09:26:07.5+08:00").
bool isTime(QStringView text) {
    if (text.isEmpty() || text.size() > 40) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || u == '-' || u == ':' || u == '.' || u == ' ' ||
                        u == 'T' || u == 'Z' || u == '+';
        if (!ok) return false;
    }
    return true;
}

// Whether a text under `key` is of a kind the key holds.
bool shownText(const SafeKey* key, QStringView text) {
    if (!key) return false;
    return ((key->kinds & Token) && isToken(text)) || ((key->kinds & Time) && isTime(text)) ||
           ((key->kinds & Text) && text.size() <= kShownTextChars && isPlainText(text));
}

// Whether `text` looks like JSON (an object or an array), and where it starts.
bool looksLikeJson(QStringView text) {
    for (const QChar c : text) {
        if (c.isSpace()) continue;
        return c == QLatin1Char('{') || c == QLatin1Char('[');
    }
    return false;
}

class Walk {
  public:
    // `reply`: the value walked is a reply to a request, whose top-level "msg" is the
    // service's own message.
    Walk(qsizetype limit, bool reply) : limit_(std::max<qsizetype>(limit, 1)), reply_(reply) {}

    // `v` under `key`'s entry on the list (null: not on it, or a key above it is not); `open`:
    // whether the objects in `v` show their safe keys' values (every key down to `v` is on
    // the list).
    void value(const QJsonValue& v, const SafeKey* key, bool open, int depth) {
        if (full()) return;
        switch (v.type()) {
            case QJsonValue::Null:
                put(u"null");
                return;
            case QJsonValue::Bool:
                put(key && (key->kinds & Flag) ? (v.toBool() ? u"true" : u"false") : u"<flag>");
                return;
            case QJsonValue::Double:
                put(key && (key->kinds & Number) ? Log::mask(numberText(v.toDouble()))
                                                 : QStringLiteral("<number>"));
                return;
            case QJsonValue::String:
                text(v.toString(), key, open, depth);
                return;
            case QJsonValue::Array:
                array(v.toArray(), key, open, depth);
                return;
            case QJsonValue::Object:
                object(v.toObject(), open, depth);
                return;
            case QJsonValue::Undefined:
                break;
        }
        put(u"<unknown>");
    }

    // A body: JSON walked, anything else its kind and size.
    void body(const QByteArray& bytes, int depth) {
        if (bytes.trimmed().isEmpty()) {
            put(kindAndSize("empty body", bytes.size()));
            return;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError || doc.isNull()) {
            put(kindAndSize("not JSON, bytes", bytes.size()));
            return;
        }
        value(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), nullptr, true,
              depth);
    }

    QString result() {
        // Cut before the piece that crossed the bound, not inside it: half of a number in a
        // shown text would slip past the last net.
        if (out_.size() > limit_) {
            out_.truncate(lastStart_);
            out_ += kEllipsis;
        }
        return out_;
    }

  private:
    bool full() const { return out_.size() > limit_; }
    void put(QStringView s) {
        if (full()) return;
        lastStart_ = out_.size();
        out_ += s;
    }
    void put(const QString& s) { put(QStringView(s)); }
    void kind(QStringView what, qsizetype size) {
        if (full()) return;
        lastStart_ = out_.size();
        out_ += u'<';
        out_ += what;
        out_ += u", ";
        out_ += QString::number(size);
        out_ += u'>';
    }

    void quoted(QStringView s) {
        put(u"\"");
        put(s);
        put(u"\"");
    }

    void text(const QString& s, const SafeKey* key, bool open, int depth) {
        // A string that holds JSON is walked as JSON is (its own keys decide, below the
        // string's key), when it is short enough and the walk has parsed little of such
        // strings yet.
        if (looksLikeJson(s)) {
            if (depth < kMaxDepth && s.size() <= kEmbeddedChars && budget_ >= s.size()) {
                budget_ -= s.size();
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(s.toUtf8(), &error);
                if (error.error == QJsonParseError::NoError && !doc.isNull()) {
                    put(u"<JSON text ");
                    if (doc.isObject())
                        object(doc.object(), open, depth + 1);
                    else
                        array(doc.array(), nullptr, open, depth + 1);
                    put(u">");
                    return;
                }
            }
            kind(u"text", s.size());
            return;
        }
        if (shownText(key, s))
            quoted(Log::mask(s));
        else
            kind(u"text", s.size());
    }

    // The elements of an array take the meaning of its key: a safe key's numbers are shown,
    // its objects' values are decided by their own keys.
    void array(const QJsonArray& a, const SafeKey* key, bool open, int depth) {
        if (depth >= kMaxDepth) {
            put(kindAndSize("array", a.size()));
            return;
        }
        put(u"[");
        const qsizetype shown = std::min<qsizetype>(a.size(), kShownElements);
        for (qsizetype i = 0; i < shown && !full(); ++i) {
            if (i > 0) put(u",");
            value(a.at(i), key, open, depth + 1);
        }
        if (a.size() > shown) put(QStringLiteral(",…%1 in all").arg(a.size()));
        put(u"]");
    }

    // An object's values are decided by their own keys, and shown only when it is `open`:
    // each key above it is on the list (a safe key's object does not make what it holds
    // safe, and a key off the list closes everything below it).
    void object(const QJsonObject& o, bool open, int depth) {
        if (depth >= kMaxDepth) {
            put(kindAndSize("object", o.size()));
            return;
        }
        put(u"{");
        bool first = true;
        for (auto it = o.begin(); it != o.end() && !full(); ++it) {
            if (!first) put(u",");
            first = false;
            const QString key = it.key();
            if (isPlainName(key))
                quoted(key);
            else
                kind(u"key", key.size());
            put(u":");
            const SafeKey* entry = open ? safeKey(key) : nullptr;
            // The service's message stands at the top of its reply; below it, free text.
            if (entry && (entry->kinds & Text) && !(reply_ && depth == 0)) entry = nullptr;
            value(it.value(), entry, entry != nullptr, depth + 1);
        }
        put(u"}");
    }

    qsizetype limit_;
    bool reply_;
    qsizetype budget_ = kEmbeddedBudget;
    qsizetype lastStart_ = 0;  // where the last piece written starts
    QString out_;
};

// A path segment as the log shows it: plain names and numbers as they are; a segment that
// holds a fraction or a list of numbers (a route's waypoints) as "<coordinates>"; anything
// else (an escape, a name in another script) as its kind and size.
QString shownSegment(QStringView segment) {
    bool plain = true, numeric = true, digit = false, fraction = false;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        const char16_t u = segment.at(i).unicode();
        const bool isDigit = u >= '0' && u <= '9';
        digit = digit || isDigit;
        if (u == '.' && i > 0 && i + 1 < segment.size() && segment.at(i - 1).isDigit() &&
            segment.at(i + 1).isDigit())
            fraction = true;
        if (!(isDigit || u == '.' || u == ',' || u == ';' || u == '-' || u == '+')) numeric = false;
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || isDigit || u == '_' ||
                        u == '-' || u == '.' || u == '~' || u == '@' || u == '+';
        if (!ok) plain = false;
    }
    if (digit && (fraction || (numeric && !plain))) return QStringLiteral("<coordinates>");
    if (plain) return segment.toString();
    return kindAndSize("text", segment.size());
}

struct UrlParts {
    QString head;   // scheme://host[:port], or empty when the URL does not read as one
    QString path;   // as shown
    QString query;  // as shown, with its '?'
};

UrlParts urlParts(const QString& url) {
    UrlParts parts;
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().isEmpty() || u.host().isEmpty()) return parts;
    const QString host = u.host(QUrl::FullyEncoded);
    bool hostPlain = true;
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char(':') && c != QLatin1Char('[') &&
            c != QLatin1Char(']'))
            hostPlain = false;
    if (!hostPlain || !isPlainName(u.scheme())) return parts;
    const bool v6 = host.contains(QLatin1Char(':'));
    parts.head = u.scheme() + QStringLiteral("://") +
                 (v6 ? QLatin1Char('[') + host + QLatin1Char(']') : host);
    if (u.port() >= 0) parts.head += QLatin1Char(':') + QString::number(u.port());
    const QString path = u.path(QUrl::FullyEncoded);
    const QStringList segments = path.split(QLatin1Char('/'));
    QStringList shown;
    for (const QString& s : segments) shown << (s.isEmpty() ? s : shownSegment(s));
    parts.path = shown.join(QLatin1Char('/'));
    if (u.hasQuery()) {
        QStringList items;
        const QString query = u.query(QUrl::FullyEncoded);
        for (const QString& item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            const QString name =
                QUrl::fromPercentEncoding(item.left(eq < 0 ? item.size() : eq).toUtf8());
            const QString shownName = isPlainName(name) ? name : kindAndSize("name", name.size());
            if (eq < 0) {
                items << shownName;
                continue;
            }
            const QString value = QUrl::fromPercentEncoding(item.mid(eq + 1).toUtf8());
            items << shownName + QLatin1Char('=') + Log::shownField(name, value);
        }
        parts.query = QLatin1Char('?') + items.join(QLatin1Char('&'));
    }
    return parts;
}

}  // namespace

bool Log::isSafeKey(QStringView key) { return safeKey(key.toString()) != nullptr; }

QString Log::shown(const QJsonValue& value, qsizetype limit) {
    Walk walk(limit, true);
    walk.value(value, nullptr, true, 0);
    return walk.result();
}

QString Log::shownRecord(const QJsonValue& value, qsizetype limit) {
    Walk walk(limit, false);
    walk.value(value, nullptr, true, 0);
    return walk.result();
}

QString Log::shown(const QVariantMap& map, qsizetype limit) {
    return shownRecord(QJsonValue(QJsonObject::fromVariantMap(map)), limit);
}

QString Log::shownBody(const QByteArray& body, qsizetype limit) {
    Walk walk(limit, true);
    walk.body(body, 0);
    return walk.result();
}

QString Log::shownField(const QString& name, const QString& value) {
    if (!looksLikeJson(value) && shownText(safeKey(name), value)) return mask(value);
    return kindAndSize("text", value.size());
}

QString Log::shownUrl(const QString& url, bool withPath) {
    const UrlParts parts = urlParts(url);
    if (parts.head.isEmpty()) return kindAndSize("address", url.size());
    if (!withPath) return parts.head + (parts.path.isEmpty() ? QString() : QStringLiteral("/…"));
    return parts.head + parts.path + parts.query;
}

QString Log::shownPath(const QString& url) {
    const UrlParts parts = urlParts(url);
    if (parts.head.isEmpty()) return kindAndSize("address", url.size());
    return parts.path;
}

}  // namespace platform
