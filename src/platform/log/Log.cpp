#include "platform/log/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// The patterns as text; each thread compiles its own copy (see patterns()).
struct PatternTexts {
    QString json, query, cookieHeader, phoneJson, phoneQuery;
    quint64 version = 0;
};

struct State {
    QMutex mutex;
    bool capturing = false;
    QStringList lines;
    Log::Sink sink;
    QStringList keys = {
        "sessionId",   "code",     "password", "passWord",     "pwd",        "oldPassword",
        "newPassword", "identity", "idCard",   "identityCard", "bankNumber", "bankCard",
        "cardNumber",  "card",     "cookie",   "JSESSIONID",   "rememberMe", "postmanBankNumbers"};
    PatternTexts texts;
    void rebuild() {
        QStringList escaped;
        for (const QString& k : keys) escaped << QRegularExpression::escape(k);
        const QString alt = escaped.join('|');
        // "key": "value"  or  "key": 123
        texts.json =
            QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|-?[0-9][0-9.eE+-]*)")
                .arg(alt);
        // key=value in a query or a cookie string
        texts.query = QStringLiteral("((?:^|[?&;,\\s])(?:%1)=)([^&;,\\s\"]*)").arg(alt);
        texts.cookieHeader = QStringLiteral("((?:Set-)?Cookie:\\s*)([^\\r\\n]*)");
        // Phone numbers (of couriers and of customers) under any key that names one.
        texts.phoneJson = QStringLiteral(
            "(\"[A-Za-z0-9_]*(?:phone|mobile)[A-Za-z0-9_]*\"\\s*:\\s*\"?)([^\",}\\]]*)");
        texts.phoneQuery = QStringLiteral(
            "((?:^|[?&;,\\s])[A-Za-z0-9_]*(?:phone|mobile)[A-Za-z0-9_]*=)([^&;,\\s\"]*)");
        ++texts.version;
    }
    State() { rebuild(); }
};

State& state() {
    static State s;
    return s;
}

struct Patterns {
    quint64 version = 0;
    QRegularExpression json, query, cookieHeader, phoneJson, phoneQuery, telAddress, queryKey,
        schemeSlashes;
};

// The number of a telephone address ("tel://13700000007", "tel:010-12345678").
constexpr const char* kTelAddress = "((?:^|[^A-Za-z0-9_])tel:(?://)?)([0-9+*#-]+)";

// Query values whose names say they are keys or tokens, in any letter case, after '?', '&' or
// '#' (an access token may come in a URL's fragment).
constexpr const char* kQueryKey =
    "((?:^|[?&#])(?:key|apikey|api_key|access_token|token|secret|password)=)([^&#\\s\"]*)";

// A scheme and the slashes after it ("mqtt://", "http:/"): what follows them is where a user
// and a password may stand.
constexpr const char* kSchemeSlashes = "(?<![A-Za-z0-9+.-])[A-Za-z][A-Za-z0-9+.-]*:/{1,2}";

// Masking may run on any thread (large replies are masked where they are parsed): each
// thread compiles the patterns once, and again after a secret key is added.
const Patterns& patterns() {
    thread_local Patterns compiled;
    State& s = state();
    PatternTexts texts;
    {
        QMutexLocker lock(&s.mutex);
        if (compiled.version == s.texts.version) return compiled;
        texts = s.texts;
    }
    const auto ci = QRegularExpression::CaseInsensitiveOption;
    compiled.json = QRegularExpression(texts.json, ci);
    compiled.query = QRegularExpression(texts.query, ci);
    compiled.cookieHeader = QRegularExpression(texts.cookieHeader, ci);
    compiled.phoneJson = QRegularExpression(texts.phoneJson, ci);
    compiled.phoneQuery = QRegularExpression(texts.phoneQuery, ci);
    compiled.telAddress = QRegularExpression(QString::fromLatin1(kTelAddress), ci);
    compiled.queryKey = QRegularExpression(QString::fromLatin1(kQueryKey), ci);
    compiled.schemeSlashes = QRegularExpression(QString::fromLatin1(kSchemeSlashes));
    compiled.version = texts.version;
    return compiled;
}

// A phone number keeps its last four digits; the digits before them become '*'.
QString maskPhone(const QString& value) {
    QString out = value;
    int kept = 0;
    for (qsizetype i = out.size() - 1; i >= 0; --i) {
        if (!out.at(i).isDigit()) continue;
        if (kept < 4)
            ++kept;
        else
            out[i] = QLatin1Char('*');
    }
    return out;
}

QString replacePhones(const QString& text, const QRegularExpression& pattern) {
    QString out;
    qsizetype from = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart(2) - from);
        out += maskPhone(m.captured(2));
        from = m.capturedEnd(2);
    }
    if (from == 0) return text;
    out += QStringView(text).mid(from);
    return out;
}

// Whether `authority`, a URL's text up to its first '/', '?' or '#', reads as one:
// [user[:password]@]host[:port], the port digits or none. It does not when a '/', '?' or '#'
// stood in the password ("courier:pa" of "mqtt://courier:pa/ss@host" has port "pa").
bool readsAsAuthority(QStringView authority) {
    const QStringView hostPort = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    qsizetype port = 0;
    if (hostPort.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPort.indexOf(QLatin1Char(']'));
        if (close < 0) return false;
        if (close + 1 == hostPort.size()) return true;
        if (hostPort.at(close + 1) != QLatin1Char(':')) return false;
        port = close + 2;
    } else {
        const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
        if (colon < 0) return true;
        port = colon + 1;
    }
    // A port is at most five digits; more (or anything else) stood in a password.
    const QStringView digits = hostPort.mid(port);
    if (digits.size() > 5) return false;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return digits.isEmpty() || digits.toInt() <= 65535;
}

bool endsToken(QChar c) {
    return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>');
}

// The password in text[from, end), which follows a scheme's slashes or stands at a value's
// start: from after the first ':' to the '@' before the host. `lastAt` is the last '@' of
// text before `end` (or -1). An empty span when there is none.
std::pair<qsizetype, qsizetype> passwordIn(const QString& text, qsizetype from, qsizetype end,
                                           qsizetype lastAt) {
    qsizetype authorityEnd = from;
    while (authorityEnd < end && text.at(authorityEnd) != QLatin1Char('/') &&
           text.at(authorityEnd) != QLatin1Char('?') && text.at(authorityEnd) != QLatin1Char('#'))
        ++authorityEnd;
    const QStringView authority = QStringView(text).mid(from, authorityEnd - from);
    // A URL's own reading when it holds; else the password held a '/', '?' or '#', and the
    // host follows the last '@'.
    qsizetype at = -1;
    if (readsAsAuthority(authority)) {
        const qsizetype inAuthority = authority.lastIndexOf(QLatin1Char('@'));
        if (inAuthority >= 0) at = from + inAuthority;
    } else if (lastAt >= from) {
        at = lastAt;
    }
    if (at < 0) return {0, 0};
    const qsizetype colon = QStringView(text).mid(from, at - from).indexOf(QLatin1Char(':'));
    if (colon < 0) return {0, 0};
    return {from + colon + 1, at};
}

// `text` with every password of a user in it replaced by "****": after a scheme's slashes,
// to the end of the token (white space, a quote or an angle bracket ends it), and for a
// value (`asValue`) also at its start, to its end, white space included.
QString maskPasswords(const QString& text, const QRegularExpression& scheme, bool asValue) {
    QList<std::pair<qsizetype, qsizetype>> spans;
    auto add = [&](qsizetype from, qsizetype end, qsizetype lastAt) {
        const auto [a, b] = passwordIn(text, from, end, lastAt);
        if (b > a) spans.append({a, b});
    };
    if (asValue) {
        const QRegularExpressionMatch m =
            scheme.match(text, 0, QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption);
        add(m.hasMatch() ? m.capturedEnd() : 0, text.size(), text.lastIndexOf(QLatin1Char('@')));
    }
    // The end of the token being read and its last '@', found once for all its schemes.
    qsizetype tokenEnd = -1, tokenLastAt = -1;
    for (auto it = scheme.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (asValue && m.capturedStart() == 0) continue;
        if (m.capturedEnd() > tokenEnd) {
            tokenEnd = m.capturedEnd();
            tokenLastAt = -1;
            while (tokenEnd < text.size() && !endsToken(text.at(tokenEnd))) {
                if (text.at(tokenEnd) == QLatin1Char('@')) tokenLastAt = tokenEnd;
                ++tokenEnd;
            }
        }
        add(m.capturedEnd(), tokenEnd, tokenLastAt);
    }
    if (spans.isEmpty()) return text;
    std::sort(spans.begin(), spans.end());
    QList<std::pair<qsizetype, qsizetype>> merged;
    for (const auto& span : spans) {
        if (!merged.isEmpty() && span.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, span.second);
        else
            merged.append(span);
    }
    QString out;
    qsizetype from = 0;
    for (const auto& [a, b] : merged) {
        out += QStringView(text).mid(from, a - from);
        out += QLatin1String("****");
        from = b;
    }
    out += QStringView(text).mid(from);
    return out;
}

}  // namespace

QString Log::compact(const QJsonValue& value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

QString Log::compact(const QVariantMap& map) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

QString Log::maskValue(const QString& value) {
    return mask(maskPasswords(value, patterns().schemeSlashes, true));
}

QString Log::mask(const QString& text) {
    const Patterns& p = patterns();
    QString out = maskPasswords(text, p.schemeSlashes, false);
    out.replace(p.queryKey, QStringLiteral("\\1***"));
    out.replace(p.cookieHeader, QStringLiteral("\\1***"));
    out.replace(p.json, QStringLiteral("\\1\"***\""));
    out.replace(p.query, QStringLiteral("\\1***"));
    out = replacePhones(out, p.phoneJson);
    out = replacePhones(out, p.phoneQuery);
    out = replacePhones(out, p.telAddress);
    return out;
}

void Log::line(const QString& text) {
    const QString masked = mask(text);
    State& s = state();
    Sink sink;
    {
        QMutexLocker lock(&s.mutex);
        if (s.capturing) s.lines << masked;
        sink = s.sink;
    }
    if (sink) {
        sink(masked);
    } else {
        const QByteArray bytes = masked.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
}

void Log::startCapture() {
    QMutexLocker lock(&state().mutex);
    state().capturing = true;
    state().lines.clear();
}

QStringList Log::captured() {
    QMutexLocker lock(&state().mutex);
    return state().lines;
}

void Log::stopCapture() {
    QMutexLocker lock(&state().mutex);
    state().capturing = false;
    state().lines.clear();
}

void Log::setSink(Sink sink) {
    QMutexLocker lock(&state().mutex);
    state().sink = std::move(sink);
}

void Log::addSecretKey(const QString& key) {
    QMutexLocker lock(&state().mutex);
    if (state().keys.contains(key)) return;
    state().keys << key;
    state().rebuild();
}

}  // namespace platform
