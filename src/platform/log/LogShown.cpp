// What a logged value shows, decided by what it is: the one list of safe keys, and the walk
// that writes a JSON value, a body and a URL from it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace platform {

namespace {

struct SafeKey {
    const char* key;
    const char* why;  // why its values hold neither a personal datum nor a secret
};

// The keys whose values the log shows. A key is here only when what it holds says what the
// app or the service did, never whom for. Every other key's value is written as its kind and
// size. Keys are compared as the JSON decodes them, in their letter case.
constexpr SafeKey kSafeKeys[] = {
    // The service's envelope.
    {"state", "the reply's result code, or a record's state: a small number"},
    {"stateBJ", "a batch's state: a small number"},
    {"status", "a result or state code"},
    {"msg", "the service's message about the request (the last net masks numbers in it)"},
    {"result", "a result code"},
    {"error", "an error's code or kind"},
    {"success", "a flag: whether the request succeeded"},
    // Push messages.
    {"action", "the name of what a push message asks for"},
    {"content_type", "the kind of a push message"},
    {"badge", "a count on the app's icon"},
    {"sound", "the name of a notification's sound"},
    // Records' identities and kinds: which record, not whose.
    {"id", "a record's number in the service (an order, a job, a batch)"},
    {"ID", "a record's number in the service"},
    {"orderId", "an order's number in the service"},
    {"batchId", "a batch's number in the service"},
    {"batchNo", "a batch's number in the service"},
    {"category", "a service category's number"},
    {"pCategory", "a parent service category's number"},
    {"type", "a record's kind: a small number"},
    {"orderType", "an order's kind"},
    {"orderState", "an order's state"},
    {"sendType", "how an order is sent: a small number"},
    {"payType", "how an order is paid: a small number"},
    {"mapType", "which map kit: a small number"},
    {"clientType", "which client: a small number"},
    {"online", "a flag: on duty or off"},
    // Paging and counts.
    {"page", "a page number"},
    {"limit", "a page's size"},
    {"offset", "where a page starts"},
    {"maxPage", "how many pages"},
    {"total", "how many records"},
    {"cnt", "how many records"},
    {"batchCnt", "how many orders a batch holds"},
    {"count", "how many records"},
    // When the order flow's steps happened (a time, not a person).
    {"createAt", "when a record was made"},
    {"updateAt", "when a record changed"},
    {"catchAt", "when an order was grabbed"},
    {"arriveAt", "when the courier arrived"},
    {"takeAt", "when the goods were taken"},
    {"takeingAt", "when the goods were taken"},
    {"sendAt", "when an order was delivered"},
    {"finishAt", "when an order was finished"},
    {"cancelAt", "when an order was cancelled"},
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

bool safeKey(const QString& key) {
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (const SafeKey& safe : kSafeKeys) set.insert(QString::fromLatin1(safe.key));
        return set;
    }();
    return keys.contains(key);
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
    explicit Walk(qsizetype limit) : limit_(std::max<qsizetype>(limit, 1)) {}

    void value(const QJsonValue& v, bool safe, int depth) {
        if (full()) return;
        switch (v.type()) {
            case QJsonValue::Null:
                put(u"null");
                return;
            case QJsonValue::Bool:
                put(safe ? (v.toBool() ? u"true" : u"false") : u"<flag>");
                return;
            case QJsonValue::Double:
                put(safe ? numberText(v.toDouble()) : QStringLiteral("<number>"));
                return;
            case QJsonValue::String:
                text(v.toString(), safe, depth);
                return;
            case QJsonValue::Array:
                array(v.toArray(), safe, depth);
                return;
            case QJsonValue::Object:
                object(v.toObject(), depth);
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
        value(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), false, depth);
    }

    QString result() {
        if (out_.size() > limit_) {
            out_.truncate(limit_);
            // A surrogate pair is not cut in two.
            if (!out_.isEmpty() && out_.back().isHighSurrogate()) out_.chop(1);
            out_ += kEllipsis;
        }
        return out_;
    }

  private:
    bool full() const { return out_.size() > limit_; }
    void put(QStringView s) {
        if (!full()) out_ += s;
    }
    void put(const QString& s) { put(QStringView(s)); }
    void kind(QStringView what, qsizetype size) {
        if (full()) return;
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

    void text(const QString& s, bool safe, int depth) {
        // A string that holds JSON is walked as JSON is (its own keys decide), when it is
        // short enough and the walk has parsed little of such strings yet.
        if (looksLikeJson(s)) {
            if (depth < kMaxDepth && s.size() <= kEmbeddedChars && budget_ >= s.size()) {
                budget_ -= s.size();
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(s.toUtf8(), &error);
                if (error.error == QJsonParseError::NoError && !doc.isNull()) {
                    put(u"<JSON text ");
                    value(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()),
                          false, depth + 1);
                    put(u">");
                    return;
                }
            }
            kind(u"text", s.size());
            return;
        }
        if (safe && s.size() <= kShownTextChars && isPlainText(s))
            quoted(s);
        else
            kind(u"text", s.size());
    }

    // The elements of an array take the meaning of its key: a safe key's numbers are shown,
    // its objects' values are decided by their own keys.
    void array(const QJsonArray& a, bool safe, int depth) {
        if (depth >= kMaxDepth) {
            put(kindAndSize("array", a.size()));
            return;
        }
        put(u"[");
        const qsizetype shown = std::min<qsizetype>(a.size(), kShownElements);
        for (qsizetype i = 0; i < shown && !full(); ++i) {
            if (i > 0) put(u",");
            value(a.at(i), safe, depth + 1);
        }
        if (a.size() > shown) put(QStringLiteral(",…%1 in all").arg(a.size()));
        put(u"]");
    }

    // An object's values are decided by their own keys: a safe key's object does not make
    // what it holds safe.
    void object(const QJsonObject& o, int depth) {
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
            value(it.value(), safeKey(key), depth + 1);
        }
        put(u"}");
    }

    qsizetype limit_;
    qsizetype budget_ = kEmbeddedBudget;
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
        for (const QString& item : query.split(QLatin1Char('&'))) {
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

bool Log::isSafeKey(QStringView key) { return safeKey(key.toString()); }

QString Log::shown(const QJsonValue& value, qsizetype limit) {
    Walk walk(limit);
    walk.value(value, false, 0);
    return walk.result();
}

QString Log::shown(const QVariantMap& map, qsizetype limit) {
    return shown(QJsonValue(QJsonObject::fromVariantMap(map)), limit);
}

QString Log::shownBody(const QByteArray& body, qsizetype limit) {
    Walk walk(limit);
    walk.body(body, 0);
    return walk.result();
}

QString Log::shownField(const QString& name, const QString& value) {
    if (isSafeKey(name) && value.size() <= kShownTextChars && isPlainText(value) &&
        !looksLikeJson(value))
        return value;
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
