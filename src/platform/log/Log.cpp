#include "platform/log/Log.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace platform {

namespace {

struct State {
    QMutex mutex;
    bool capturing = false;
    QStringList lines;
    Log::Sink sink;
};

State& state() {
    static State s;
    return s;
}

// The patterns of the last net; none of them can backtrack without bound: every repeat
// without a bound is possessive, so that each is matched in time linear in the line's length.
struct Patterns {
    QRegularExpression cookieHeader, queryKey, queryKeyInValue, schemeSlashes;
};

constexpr const char* kCookieHeader = "((?:Set-)?Cookie:\\s*+)([^\\r\\n]*+)";

// Query values whose names say they are keys or tokens, in any letter case, after '?', '&' or
// '#' (an access token may come in a URL's fragment): in a line, to white space or a quote;
// in a value (a template), to the next parameter or the value's end.
constexpr const char* kQueryKeyName =
    "((?:^|[?&#])(?:key|apikey|api_key|access_token|token|secret|password)=)";
constexpr const char* kQueryKeyInLine = "([^&#\\s\"]*+)";
constexpr const char* kQueryKeyInValue = "([^&#]*+)";

// A scheme and the slashes after it ("mqtt://", "http:/", "http:///"), also as JSON escapes
// them ("http:\/\/"): what follows them is where a user and a password may stand.
constexpr const char* kSchemeSlashes = "(?<![A-Za-z0-9+.-])[A-Za-z][A-Za-z0-9+.-]*+:(?:\\\\?+/)++";

// What stands for the rest of a line that a pattern could not be run over to its end.
constexpr const char* kUnread = "*** (the rest is masked: the log's mask could not read it)";

// Masking may run on any thread (large replies are logged where they are parsed): each
// thread compiles the patterns once.
const Patterns& patterns() {
    thread_local const Patterns compiled = [] {
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        auto pattern = [](const char* text, QRegularExpression::PatternOptions options,
                          const char* then = "") {
            return QRegularExpression(QString::fromLatin1(text) + QLatin1String(then), options);
        };
        Patterns p;
        p.cookieHeader = pattern(kCookieHeader, ci);
        p.queryKey = pattern(kQueryKeyName, ci, kQueryKeyInLine);
        p.queryKeyInValue = pattern(kQueryKeyName, ci, kQueryKeyInValue);
        p.schemeSlashes = pattern(kSchemeSlashes, {});
        return p;
    }();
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

// Fractions of more than two digits cut to two: no number in a line places anyone finer than
// about a kilometre. A number with more than one '.' (an address, a version) is left as it
// is. One pass, linear in the text's length.
QString cutFractions(const QString& text) {
    Masked masked(text);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!text.at(i).isDigit() ||
            (i > 0 && (text.at(i - 1).isDigit() || text.at(i - 1) == QLatin1Char('.')))) {
            ++i;
            continue;
        }
        // A number: digits, and groups of '.' and digits.
        qsizetype end = i, dots = 0, lastDot = -1;
        while (end < n) {
            if (text.at(end).isDigit()) {
                ++end;
            } else if (text.at(end) == QLatin1Char('.') && end + 1 < n &&
                       text.at(end + 1).isDigit()) {
                ++dots;
                lastDot = end;
                ++end;
            } else {
                break;
            }
        }
        if (dots == 1 && end - lastDot - 1 > 2) masked.replace(lastDot + 3, end, u"");
        i = end;
    }
    return masked.result(-1);
}

// Whether `c` may stand between the groups of a number written in groups: a space or a dash,
// in any width ("１３８　１２３４　５６７８" as a Chinese keyboard writes it, a space that
// does not break, a typographic dash).
bool isGroupSeparator(QChar c) {
    switch (c.unicode()) {
        case ' ':
        case '-':
        case 0x00a0:  // no-break space
        case 0x2007:  // figure space
        case 0x202f:  // narrow no-break space
        case 0x3000:  // ideographic space
        case 0x2010:  // hyphen
        case 0x2011:  // non-breaking hyphen
        case 0x2012:  // figure dash
        case 0x2013:  // en dash
        case 0x2014:  // em dash
        case 0x2212:  // minus sign
        case 0xff0d:  // full-width hyphen-minus
            return true;
        default:
            return false;
    }
}

// Long numbers masked wherever they stand: a mobile number (11 digits), an identity card
// number (15 or 18, its last maybe 'X') and a bank card number (16 to 19), also when written in
// groups ("138 1234 5678", "6222-0212-3456-7890"): every run of eleven digits or more, its
// groups of three or more digits joined by one space or dash (isGroupSeparator). Any script's
// digits count. One pass, linear in the text's length.
QString maskLongNumbers(const QString& text) {
    Masked masked(text);
    const qsizetype n = text.size();
    auto isSeparator = isGroupSeparator;
    qsizetype i = 0;
    while (i < n) {
        if (!text.at(i).isDigit()) {
            ++i;
            continue;
        }
        // A run starts at `i`; `end` is past its last group, `group` the length of that group.
        const qsizetype start = i;
        qsizetype end = i, digits = 0, group = 0;
        while (end < n && text.at(end).isDigit()) ++end;
        group = end - start;
        digits = group;
        for (;;) {
            if (group < 3 || end + 1 >= n || !isSeparator(text.at(end)) ||
                !text.at(end + 1).isDigit())
                break;
            qsizetype next = end + 1;
            while (next < n && text.at(next).isDigit()) ++next;
            const qsizetype nextGroup = next - end - 1;
            if (nextGroup < 3) break;  // "2026-12-16": a date's groups are no number's
            digits += nextGroup;
            group = nextGroup;
            end = next;
        }
        if (digits == 17 && end < n &&
            (text.at(end) == QLatin1Char('X') || text.at(end) == QLatin1Char('x') ||
             text.at(end) == QChar(0xff38) || text.at(end) == QChar(0xff58))) {
            ++digits;
            ++end;
        }
        if (digits >= 11)
            masked.replace(start, end, QStringLiteral("<number, %1 digits>").arg(digits));
        i = end;  // a group that did not join this run starts the next
    }
    return masked.result(-1);
}

}  // namespace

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
    out = cutFractions(out);
    return maskLongNumbers(out);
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

}  // namespace platform
