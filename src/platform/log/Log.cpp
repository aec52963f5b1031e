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
#include <functional>
#include <optional>

namespace platform {

namespace {

// The patterns as text; each thread compiles its own copy (see patterns()). None of them can
// backtrack without bound: every repeat without a bound is possessive, so that each is
// matched in time linear in the line's length.
struct PatternTexts {
    QString json, query;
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
        // "key": before a string or a number (whose end jsonValueEnd() finds)
        texts.json = QStringLiteral("(\"(?:%1)\"\\s*+:\\s*+)(?=\"|-?[0-9])").arg(alt);
        // key=value in a query or a cookie string
        texts.query = QStringLiteral("((?:^|[?&;,\\s])(?:%1)=)([^&;,\\s\"]*+)").arg(alt);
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
        queryKeyInValue, schemeSlashes;
};

constexpr const char* kCookieHeader = "((?:Set-)?Cookie:\\s*+)([^\\r\\n]*+)";

// A JSON key and its value, and a query's name and value, whose name names a phone or a
// mobile in its first 200 characters, or is longer (which replacePhones() reads whole). (A
// pattern that looks for the word anywhere in the name tries each of its occurrences against
// the rest of the name: time quadratic in its length.)
constexpr const char* kPhoneName = "(?=[A-Za-z0-9_]{0,200}?(?:phone|mobile)|[A-Za-z0-9_]{200})";
constexpr const char* kPhoneJson = "(\"%1([A-Za-z0-9_]++)\"\\s*+:\\s*+\"?+)([^\",}\\]]*+)";
constexpr const char* kPhoneQuery = "((?:^|[?&;,\\s])%1([A-Za-z0-9_]++)=)([^&;,\\s\"]*+)";

// The number of a telephone address ("tel://13700000007", "tel:010-12345678").
constexpr const char* kTelAddress = "((?:^|[^A-Za-z0-9_])tel:(?://)?+)([0-9+*#-]++)";

// Query values whose names say they are keys or tokens, in any letter case, after '?', '&' or
// '#' (an access token may come in a URL's fragment): in a line, to white space or a quote;
// in a value (a template), to the next parameter or the value's end.
constexpr const char* kQueryKeyName =
    "((?:^|[?&#])(?:key|apikey|api_key|access_token|token|secret|password)=)";
constexpr const char* kQueryKeyInLine = "([^&#\\s\"]*+)";
constexpr const char* kQueryKeyInValue = "([^&#]*+)";

// A scheme and the slashes after it ("mqtt://", "http:/", "http:///"): what follows them is
// where a user and a password may stand.
constexpr const char* kSchemeSlashes = "(?<![A-Za-z0-9+.-])[A-Za-z][A-Za-z0-9+.-]*+:/++";

// What stands for the rest of a line that a pattern could not be run over to its end.
constexpr const char* kUnread = "*** (the rest is masked: the log's mask could not read it)";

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
    auto pattern = [](const char* text, QRegularExpression::PatternOptions options,
                      const char* then = "") {
        return QRegularExpression(QString::fromLatin1(text) + QLatin1String(then), options);
    };
    compiled.json = QRegularExpression(texts.json, ci);
    compiled.query = QRegularExpression(texts.query, ci);
    compiled.cookieHeader = pattern(kCookieHeader, ci);
    const QString phoneName = QString::fromLatin1(kPhoneName);
    compiled.phoneJson = QRegularExpression(QString::fromLatin1(kPhoneJson).arg(phoneName), ci);
    compiled.phoneQuery = QRegularExpression(QString::fromLatin1(kPhoneQuery).arg(phoneName), ci);
    compiled.telAddress = pattern(kTelAddress, ci);
    compiled.queryKey = pattern(kQueryKeyName, ci, kQueryKeyInLine);
    compiled.queryKeyInValue = pattern(kQueryKeyName, ci, kQueryKeyInValue);
    compiled.schemeSlashes = pattern(kSchemeSlashes, {});
    compiled.version = texts.version;
    return compiled;
}

// `text` with each half of a surrogate pair that stands alone replaced by U+FFFD: the
// patterns run on valid UTF-16 only (and are not made to check it again for every match).
QString validUtf16(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

// A masked copy of a text, made from its start: the parts to be replaced come in order.
class Masked {
  public:
    explicit Masked(const QString& text) : text_(text) {}
    // text[start, end) replaced by `with`; `start` is not before the end of the last part.
    void replace(qsizetype start, qsizetype end, QStringView with) {
        out_ += QStringView(text_).mid(copied_, start - copied_);
        out_ += with;
        copied_ = end;
        replaced_ = true;
    }
    // The copy, and from `unread` on (when not -1) kUnread.
    QString result(qsizetype unread) {
        if (!replaced_ && unread < 0) return text_;
        if (unread < 0) {
            out_ += QStringView(text_).mid(copied_);
        } else {
            out_ += QStringView(text_).mid(copied_, std::max<qsizetype>(unread - copied_, 0));
            out_ += QLatin1String(kUnread);
        }
        return out_;
    }

  private:
    const QString& text_;
    QString out_;
    qsizetype copied_ = 0;
    bool replaced_ = false;
};

// Runs `pattern` over `text`, valid UTF-16, from its start; `found` is handed each match and
// returns where the next search starts. Returns where the engine stopped short of the text's
// end (an error, a limit of its stack or of its steps), or -1 once it ran to the end.
qsizetype eachMatch(const QString& text, const QRegularExpression& pattern,
                    const std::function<qsizetype(const QRegularExpressionMatch&)>& found) {
    qsizetype from = 0;
    while (from <= text.size()) {
        const QRegularExpressionMatch m =
            pattern.match(text, from, QRegularExpression::NormalMatch,
                          QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!m.isValid()) return from;
        if (!m.hasMatch()) return -1;
        from = std::max(found(m), m.capturedStart() + 1);
    }
    return -1;
}

// A part of a match to be replaced.
struct Cut {
    qsizetype start = 0, end = 0;
    QString with;
};

// `text` with what `cutOf` makes of each match of `pattern` (none: the match stays as it is).
// Fails closed: what the pattern could not be run over is masked.
QString replaceEach(
    const QString& text, const QRegularExpression& pattern,
    const std::function<std::optional<Cut>(const QRegularExpressionMatch&)>& cutOf) {
    Masked masked(text);
    const qsizetype unread = eachMatch(text, pattern, [&](const QRegularExpressionMatch& m) {
        const std::optional<Cut> cut = cutOf(m);
        if (!cut) return m.capturedEnd();
        masked.replace(cut->start, cut->end, cut->with);
        return std::max(cut->end, m.capturedEnd());
    });
    return masked.result(unread);
}

// Each match's second part replaced by `with`.
QString replaceSecond(const QString& text, const QRegularExpression& pattern, const QString& with) {
    return replaceEach(text, pattern, [&](const QRegularExpressionMatch& m) {
        return Cut{m.capturedStart(2), m.capturedEnd(2), with};
    });
}

// The end of the JSON value at `from`: a string to its closing quote, or to the text's end
// when it has none (a line cut short); a number to its last character.
qsizetype jsonValueEnd(const QString& text, qsizetype from) {
    qsizetype i = from;
    if (text.at(i) == QLatin1Char('"')) {
        for (++i; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('\\'))
                ++i;
            else if (text.at(i) == QLatin1Char('"'))
                return i + 1;
        }
        return text.size();
    }
    static const QString numberChars = QStringLiteral("0123456789.eE+-");
    while (i < text.size() && numberChars.contains(text.at(i))) ++i;
    return i;
}

// A phone number keeps its last four digits; the digits before them become '*'.
QString maskPhone(QStringView value) {
    QString out = value.toString();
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

// The numbers of `pattern`'s matches masked (its last part), where `named` holds for its
// second part (or always when it has no name).
QString replacePhones(const QString& text, const QRegularExpression& pattern, bool named) {
    const int number = named ? 3 : 2;
    return replaceEach(text, pattern, [&](const QRegularExpressionMatch& m) -> std::optional<Cut> {
        if (named) {
            const QStringView name = m.capturedView(2);
            if (!name.contains(QLatin1String("phone"), Qt::CaseInsensitive) &&
                !name.contains(QLatin1String("mobile"), Qt::CaseInsensitive))
                return std::nullopt;
        }
        return Cut{m.capturedStart(number), m.capturedEnd(number),
                   maskPhone(m.capturedView(number))};
    });
}

bool isPort(QStringView digits) {
    if (digits.isEmpty() || digits.size() > 5) return false;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return digits.toInt() <= 65535;
}

// Whether `authority`, a URL's text up to its first '/', '?' or '#', reads as one:
// [user[:password]@]host[:port], a host without ':' (or an IPv6 address in brackets) and a
// port of one to five digits. It does not when a '/', '?' or '#' stood in the password
// ("courier:pa" of "mqtt://courier:pa/ss@host" has port "pa"; "deploy:Tr0ub4dor:" of
// "https://deploy:Tr0ub4dor:/x@host" has host "deploy:Tr0ub4dor").
bool readsAsAuthority(QStringView authority) {
    const QStringView hostPort = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    qsizetype hostEnd = hostPort.size();
    if (hostPort.startsWith(QLatin1Char('['))) {
        hostEnd = hostPort.indexOf(QLatin1Char(']')) + 1;
        if (hostEnd == 0) return false;
    } else if (const qsizetype colon = hostPort.indexOf(QLatin1Char(':')); colon >= 0) {
        hostEnd = colon;
    }
    if (hostEnd == hostPort.size()) return true;
    return hostPort.at(hostEnd) == QLatin1Char(':') && isPort(hostPort.mid(hostEnd + 1));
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
    // A URL's own reading when it holds ("host:port/path@x" has no user); else the password
    // held a '/', '?', '#' or ':', and the host follows the last '@'.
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
                         QRegularExpression::AnchorAtOffsetMatchOption |
                             QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!m.isValid()) return Masked(text).result(0);
        add(m.hasMatch() ? m.capturedEnd() : 0, text.size(), text.lastIndexOf(QLatin1Char('@')));
    }
    // The end of the token being read and its last '@', found once for all its schemes.
    qsizetype tokenEnd = -1, tokenLastAt = -1;
    const qsizetype unread = eachMatch(text, scheme, [&](const QRegularExpressionMatch& m) {
        if (asValue && m.capturedStart() == 0) return m.capturedEnd();
        if (m.capturedEnd() > tokenEnd) {
            tokenEnd = m.capturedEnd();
            tokenLastAt = -1;
            while (tokenEnd < text.size() && !endsToken(text.at(tokenEnd))) {
                if (text.at(tokenEnd) == QLatin1Char('@')) tokenLastAt = tokenEnd;
                ++tokenEnd;
            }
        }
        add(m.capturedEnd(), tokenEnd, tokenLastAt);
        return m.capturedEnd();
    });
    std::sort(spans.begin(), spans.end());
    Masked masked(text);
    for (qsizetype i = 0; i < spans.size();) {
        // Spans that overlap are masked as one.
        auto [start, end] = spans.at(i);
        for (++i; i < spans.size() && spans.at(i).first <= end; ++i)
            end = std::max(end, spans.at(i).second);
        if (unread >= 0 && start >= unread) break;
        masked.replace(start, end, u"****");
    }
    return masked.result(unread);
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
    const Patterns& p = patterns();
    // A query's secret runs to the next parameter or the value's end, white space and
    // quotes included.
    const QString masked = replaceSecond(maskPasswords(validUtf16(value), p.schemeSlashes, true),
                                         p.queryKeyInValue, QStringLiteral("***"));
    return mask(masked);
}

QString Log::mask(const QString& text) {
    const Patterns& p = patterns();
    QString out = maskPasswords(validUtf16(text), p.schemeSlashes, false);
    const QString hidden = QStringLiteral("***");
    out = replaceSecond(out, p.queryKey, hidden);
    out = replaceSecond(out, p.cookieHeader, hidden);
    out = replaceEach(out, p.json, [&](const QRegularExpressionMatch& m) {
        return Cut{m.capturedEnd(1), jsonValueEnd(out, m.capturedEnd(1)),
                   QStringLiteral("\"***\"")};
    });
    out = replaceSecond(out, p.query, hidden);
    out = replacePhones(out, p.phoneJson, true);
    out = replacePhones(out, p.phoneQuery, true);
    out = replacePhones(out, p.telAddress, false);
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
