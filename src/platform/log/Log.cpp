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

// How many digits after a comma make a decimal comma's fraction: a thousands group has three
// ("1,234"), an amount two ("12,50").
constexpr qsizetype kCommaFraction = 4;

// Whether the number at `at` (maybe after its sign) follows a comma or an opening bracket, as
// an element of a list does.
bool inList(const QString& text, qsizetype at) {
    qsizetype before = at - 1;
    if (before >= 0 && (text.at(before) == QLatin1Char('-') || text.at(before) == QLatin1Char('+')))
        --before;
    return before >= 0 &&
           (text.at(before) == QLatin1Char(',') || text.at(before) == QLatin1Char('['));
}

qsizetype pastDateTime(const QString& text, qsizetype at);

// Fractions of more than two digits cut to two: no number in a line places anyone finer than
// about a kilometre. A number with more than one '.' (an address, a version) is left as it
// is. A decimal comma ("34,7466391 / 113,6253") is such a fraction when it follows one to three
// digits (degrees) and has kCommaFraction digits or more; not in a list ("[7,1002]",
// "1001,-7,1002": a comma or bracket before the digits or their sign). A date's time keeps its
// fraction of a second. One pass, linear in the text's length.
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
        if (const qsizetype date = pastDateTime(text, i); date > i) {
            i = date;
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
        if (dots == 1 && end - lastDot - 1 > 2) {
            masked.replace(lastDot + 3, end, u"");
        } else if (dots == 0 && end - i <= 3 && end + kCommaFraction < n &&
                   text.at(end) == QLatin1Char(',') && !inList(text, i)) {
            // A decimal comma: degrees of one to three digits, and four digits or more.
            qsizetype fraction = end + 1;
            while (fraction < n && text.at(fraction).isDigit()) ++fraction;
            if (fraction - end - 1 >= kCommaFraction) {
                masked.replace(end + 3, fraction, u"");
                end = fraction;
            }
        }
        i = end;
    }
    return masked.result(-1);
}

// A character of a text as one code point: a pair of surrogates is one.
struct CodePoint {
    char32_t value;
    qsizetype size;  // in UTF-16 units
};
CodePoint codePointAt(const QString& text, qsizetype at) {
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(at + 1)), 2};
    return {c.unicode(), 1};
}

// The value of a digit, or -1: a digit of any script (ASCII, full-width, Arabic-Indic, ...,
// as Unicode gives its value), and the Chinese numerals as digits are written with them
// (〇一二三, 零壹贰叁, and 幺 for one, as a telephone number is read out).
int digitValueOf(char32_t c) {
    switch (c) {
        case 0x3007:  // 〇
        case 0x96f6:  // 零
            return 0;
        case 0x4e00:  // 一
        case 0x58f9:  // 壹
        case 0x5e7a:  // 幺
            return 1;
        case 0x4e8c:  // 二
        case 0x8d30:  // 贰
        case 0x8cb3:  // 貳
            return 2;
        case 0x4e09:  // 三
        case 0x53c1:  // 叁
        case 0x53c3:  // 參
        case 0x53c4:  // 叄
            return 3;
        case 0x56db:  // 四
        case 0x8086:  // 肆
            return 4;
        case 0x4e94:  // 五
        case 0x4f0d:  // 伍
            return 5;
        case 0x516d:  // 六
        case 0x9646:  // 陆
        case 0x9678:  // 陸
            return 6;
        case 0x4e03:  // 七
        case 0x67d2:  // 柒
            return 7;
        case 0x516b:  // 八
        case 0x634c:  // 捌
            return 8;
        case 0x4e5d:  // 九
        case 0x7396:  // 玖
            return 9;
        default:
            return QChar::digitValue(c);
    }
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The ASCII digits at `at` as one group of at most `most`: their count and value; a count of
// -1 when more digits, or a digit of another script, stand there.
std::pair<int, int> groupAt(const QString& text, qsizetype at, int most) {
    int count = 0, value = 0;
    for (qsizetype k = at; k < text.size() && digitValueOf(text.at(k).unicode()) >= 0; ++k) {
        if (!isAsciiDigit(text.at(k)) || count == most) return {-1, 0};
        value = value * 10 + text.at(k).digitValue();
        ++count;
    }
    return {count, value};
}

// Past a time at `at` ("18:20", "18:20:00", "18:20:00.5+08:00", "18:20:00Z"), or -1.
qsizetype pastTime(const QString& text, qsizetype at) {
    const qsizetype n = text.size();
    const auto [hours, hour] = groupAt(text, at, 2);
    if (hours < 1 || hour > 23) return -1;
    qsizetype k = at + hours;
    if (k >= n || text.at(k) != QLatin1Char(':')) return -1;
    const auto [minutes, minute] = groupAt(text, k + 1, 2);
    if (minutes != 2 || minute > 59) return -1;
    k += 3;
    if (k < n && text.at(k) == QLatin1Char(':')) {
        const auto [seconds, second] = groupAt(text, k + 1, 2);
        if (seconds == 2 && second <= 60) {
            k += 3;
            if (k < n && (text.at(k) == QLatin1Char('.') || text.at(k) == QLatin1Char(','))) {
                const int fraction = groupAt(text, k + 1, 6).first;
                if (fraction >= 1) k += 1 + fraction;
            }
        }
    }
    if (k < n && text.at(k) == QLatin1Char('Z')) return k + 1;
    if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-')) &&
        groupAt(text, k + 1, 2).first == 2) {
        qsizetype zone = k + 3;
        if (zone < n && text.at(zone) == QLatin1Char(':')) ++zone;
        if (groupAt(text, zone, 2).first == 2) return zone + 2;
    }
    return k;
}

// Past a date at `at`, with its time when one follows ("2026-12-16", "2026/12/16",
// "2026.12.16", "2026-12-16T18:20:00", "2026-12-16 18:20:00"), or -1.
qsizetype pastDateTime(const QString& text, qsizetype at) {
    const qsizetype n = text.size();
    const auto [years, year] = groupAt(text, at, 4);
    if (years != 4 || year < 1900 || year > 2099 || at + 4 >= n) return -1;
    const QChar separator = text.at(at + 4);
    if (separator != QLatin1Char('-') && separator != QLatin1Char('/') &&
        separator != QLatin1Char('.'))
        return -1;
    const auto [months, month] = groupAt(text, at + 5, 2);
    if (months < 1 || month < 1 || month > 12) return -1;
    qsizetype k = at + 5 + months;
    if (k >= n || text.at(k) != separator) return -1;
    const auto [days, day] = groupAt(text, k + 1, 2);
    if (days < 1 || day < 1 || day > 31) return -1;
    k += 1 + days;
    if (k + 1 < n && (text.at(k) == QLatin1Char('T') || text.at(k) == QLatin1Char(' ')))
        if (const qsizetype time = pastTime(text, k + 1); time > 0) return time;
    return k;
}

// Past an IPv4 address at `at` ("192.168.100.200"), or -1.
qsizetype pastAddress(const QString& text, qsizetype at) {
    const qsizetype n = text.size();
    qsizetype k = at;
    for (int group = 0; group < 4; ++group) {
        if (group > 0) {
            if (k >= n || text.at(k) != QLatin1Char('.')) return -1;
            ++k;
        }
        const auto [count, value] = groupAt(text, k, 3);
        if (count < 1 || value > 255) return -1;
        k += count;
    }
    if (k + 1 < n && text.at(k) == QLatin1Char('.') && isAsciiDigit(text.at(k + 1))) return -1;
    return k;
}

// How many digits make a number the log does not show.
constexpr qsizetype kMaskedDigits = 7;

// Numbers masked wherever they stand, however they are written: any kMaskedDigits digits or
// more with any run of characters between each two that holds no letter, whatever those are
// and however many (spaces of any width, dashes, dots, slashes, commas, brackets, underscores,
// tildes: "13812345678", "138 1234 5678", "13 957 246 813", "1 3 8 1 2 3 4 5 6 7 8",
// "139  -  5724  -  6813", "6222----0202----0011----2233", "8765 4321", "6222_0212_3456_7890",
// "(010) 8765-4321" with its bracket), in any script's digits and in Chinese numerals
// ("一三八一二三四五六七八"); an identity number's final X with them. Only a letter parts
// digits (a zero-width space joins them as any other character does). What stays: a date, with its
// time
// ("2026-12-16T18:20:00", "2026-12-16 18:20:00"), and an IPv4 address ("192.168.100.200"),
// where nothing joined to digits before them; every shorter number. One pass: the dates and
// addresses read a few characters ahead, once for each group of digits at most.
QString maskNumbers(const QString& text) {
    Masked masked(text);
    const qsizetype n = text.size();
    // The run being read: where its first digit stands (-1: none), past its last digit and how
    // many digits it holds.
    qsizetype start = -1, end = 0, digits = 0;
    // The run ends at `at`; an X there (an identity number's last) ends it too.
    auto finish = [&](qsizetype at) {
        qsizetype to = end;
        if (at == end && at < n) {
            const char16_t x = text.at(at).unicode();
            const bool next = at + 1 < n && (text.at(at + 1).isLetter() ||
                                             digitValueOf(text.at(at + 1).unicode()) >= 0);
            if ((x == 'X' || x == 'x' || x == 0xff38 || x == 0xff58) && !next) to = at + 1;
        }
        if (digits >= kMaskedDigits) {
            // An area code's opening bracket goes with the number that holds its closing one.
            qsizetype from = start;
            if (start > 0 &&
                (text.at(start - 1) == QLatin1Char('(') || text.at(start - 1) == QChar(0xff08))) {
                const QStringView run = QStringView(text).mid(start, end - start);
                if (run.contains(QLatin1Char(')')) || run.contains(QChar(0xff09))) from = start - 1;
            }
            const qsizetype shown = digits + (to > end ? 1 : 0);
            masked.replace(from, to, QStringLiteral("<number, %1 digits>").arg(shown));
        }
        start = -1;
        return to > end ? to : at;
    };
    qsizetype i = 0;
    while (i < n) {
        const CodePoint c = codePointAt(text, i);
        if (digitValueOf(c.value) >= 0) {
            if (start < 0) {
                // A date or an address that nothing joins to digits before it stays.
                qsizetype past = pastDateTime(text, i);
                if (past < 0) past = pastAddress(text, i);
                if (past > i) {
                    i = past;
                    continue;
                }
                start = i;
                digits = 0;
            }
            ++digits;
            i += c.size;
            end = i;
        } else if (start >= 0 && QChar::isLetter(c.value)) {
            i = finish(i);
        } else {
            i += c.size;
        }
    }
    if (start >= 0) finish(n);
    return masked.result(-1);
}

// Whether `c` is a dot as an e-mail address may be written with: an ASCII, full-width or
// ideographic full stop, a middle dot.
bool isMailDot(QChar c) {
    switch (c.unicode()) {
        case '.':
        case 0x00b7:  // middle dot
        case 0x2024:  // one dot leader
        case 0x2027:  // hyphenation point
        case 0x3002:  // ideographic full stop
        case 0x30fb:  // katakana middle dot
        case 0xfe52:  // small full stop
        case 0xff0e:  // full-width full stop
        case 0xff61:  // half-width ideographic full stop
        case 0xff65:  // half-width katakana middle dot
            return true;
        default:
            return false;
    }
}

bool isMailAt(QChar c) {
    return c == QLatin1Char('@') || c == QChar(0xff20) || c == QChar(0xfe6b);  // full-width, small
}

// An ASCII or full-width letter or digit.
bool isMailLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
           (u >= 0xff10 && u <= 0xff19) || (u >= 0xff21 && u <= 0xff3a) ||
           (u >= 0xff41 && u <= 0xff5a);
}

// Whether `c` may stand in an e-mail address's name, and in its domain.
bool isMailNameChar(QChar c) {
    const char16_t u = c.unicode();
    return isMailLetterOrDigit(c) || isMailDot(c) || u == '_' || u == '%' || u == '+' || u == '-';
}
bool isDomainChar(QChar c) {
    return isMailLetterOrDigit(c) || isMailDot(c) || c == QLatin1Char('-');
}

// Whether `domain` reads as a mail domain: labels joined by dots (isMailDot), at least two,
// none empty, the last of two letters or more; not a picture's scale ("icon@2x.png").
bool isMailDomain(QStringView domain) {
    qsizetype labels = 0, labelStart = 0;
    bool letters = true;
    for (qsizetype k = 0; k <= domain.size(); ++k) {
        if (k == domain.size() || isMailDot(domain.at(k))) {
            if (k == labelStart) return false;
            ++labels;
            letters = true;
            for (qsizetype m = labelStart; m < k; ++m)
                if (!domain.at(m).isLetter()) letters = false;
            if (k < domain.size()) labelStart = k + 1;
        }
    }
    if (labels < 2 || !letters || domain.size() - labelStart < 2) return false;
    const bool scale = labels == 2 && labelStart == 3 && domain.at(0) >= QLatin1Char('1') &&
                       domain.at(0) <= QLatin1Char('9') && domain.at(1) == QLatin1Char('x');
    return !scale;
}

// E-mail addresses ("john.doe@example.com", "12345678@qq.com", with a full-width '＠' or any
// dot too: "a_b@163．com", "a_b@163。com") written "<e-mail>". A URL's password is masked before
// (its '*' ends a name). Linear: a character is read as one address's domain and the next one's
// name at most.
// Past an e-mail's at-sign at `i`: '@' (full-width or small too), or the word "at" in round or
// square brackets ("(at)", "[AT]", "（at）"); else -1.
qsizetype pastMailAt(const QString& text, qsizetype i) {
    if (isMailAt(text.at(i))) return i + 1;
    const char16_t open = text.at(i).unicode();
    const char16_t close = open == '(' ? u')' : open == '[' ? u']' : open == 0xff08 ? 0xff09 : 0;
    if (!close || i + 3 >= text.size()) return -1;
    const bool at =
        QStringView(text).mid(i + 1, 2).compare(QLatin1String("at"), Qt::CaseInsensitive) == 0;
    return at && text.at(i + 3).unicode() == close ? i + 4 : -1;
}

// Spaces (of any width, not line ends) between a name and its at-sign.
bool isMailSpace(QChar c) {
    return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

// E-mail addresses ("john.doe@example.com", "12345678@qq.com", with a full-width '＠' or any
// dot too: "a_b@163．com", "a_b@163。com"; spaces around the at-sign, "a @ b.com"; the at-sign
// written as a word, "a (at) b.com") written "<e-mail>". A URL's password is masked before (its
// '*' ends a name). Linear: a character is read as one address's domain and the next one's name
// at most.
QString maskEmails(const QString& text) {
    Masked masked(text);
    const qsizetype n = text.size();
    qsizetype lowest = 0;  // where a name may start: after the last at-sign or address
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype atEnd = pastMailAt(text, i);
        if (atEnd < 0) continue;
        qsizetype nameEnd = i;
        while (nameEnd > lowest && isMailSpace(text.at(nameEnd - 1))) --nameEnd;
        qsizetype from = nameEnd;
        while (from > lowest && isMailNameChar(text.at(from - 1))) --from;
        while (from < nameEnd && isMailDot(text.at(from))) ++from;
        qsizetype domain = atEnd;
        while (domain < n && isMailSpace(text.at(domain))) ++domain;
        qsizetype end = domain;
        while (end < n && isDomainChar(text.at(end))) ++end;
        while (end > domain &&
               (isMailDot(text.at(end - 1)) || text.at(end - 1) == QLatin1Char('-')))
            --end;
        if (from < nameEnd && isMailDomain(QStringView(text).mid(domain, end - domain))) {
            masked.replace(from, end, u"<e-mail>");
            lowest = end;
            i = end - 1;
        } else {
            lowest = atEnd;
            i = atEnd - 1;
        }
    }
    return masked.result(-1);
}

bool isDegreeMark(QChar c) {
    switch (c.unicode()) {
        case 0x00b0:  // °
        case 0x00ba:  // º, as keyboards give it for °
        case 0x02da:  // ˚
        case 0x5ea6:  // 度
            return true;
        default:
            return false;
    }
}

// Whether the letter at `at` ends a word: no letter follows it.
bool endsWord(const QString& text, qsizetype at) {
    return at + 1 >= text.size() || !text.at(at + 1).isLetter();
}

// A mark written as a letter ("34d44m47s"): `letter` at `at`, after a digit and ending a word.
bool isLetterMark(const QString& text, qsizetype at, char letter) {
    const QChar c = text.at(at);
    return (c == QLatin1Char(letter) || c == QLatin1Char(letter - 'a' + 'A')) && at > 0 &&
           text.at(at - 1).isDigit() && endsWord(text, at);
}

bool isMinuteMark(const QString& text, qsizetype at) {
    switch (text.at(at).unicode()) {
        case '\'':
        case 0x2032:  // ′
        case 0x2019:  // ’
        case 0x02b9:  // ʹ
        case 0x5206:  // 分
            return true;
        default:
            return isLetterMark(text, at, 'm');
    }
}
bool isSecondMark(const QString& text, qsizetype at) {
    switch (text.at(at).unicode()) {
        case '"':
        case 0x2033:  // ″
        case 0x201d:  // ”
        case 0x02ba:  // ʺ
        case 0x79d2:  // 秒
            return true;
        default:
            return isLetterMark(text, at, 's');
    }
}
bool isHemisphere(QChar c) {
    switch (c.unicode()) {
        case 'N':
        case 'S':
        case 'E':
        case 'W':
        case 'n':
        case 's':
        case 'e':
        case 'w':
            return true;
        default:
            return false;
    }
}

// Whether the number at `at` follows a hemisphere's word ("北纬", "东经 ", "東經:").
bool followsHemisphereWord(const QString& text, qsizetype at) {
    qsizetype k = at;
    if (k > 0 && (text.at(k - 1).isSpace() || text.at(k - 1) == QLatin1Char(':') ||
                  text.at(k - 1) == QChar(0xff1a)))
        --k;
    if (k < 2) return false;
    const char16_t first = text.at(k - 2).unicode(), second = text.at(k - 1).unicode();
    const bool latitude = (first == 0x5317 || first == 0x5357) &&                      // 北 南
                          (second == 0x7eac || second == 0x7def);                      // 纬 緯
    const bool longitude = (first == 0x4e1c || first == 0x6771 || first == 0x897f) &&  // 东 東 西
                           (second == 0x7ecf || second == 0x7d93);                     // 经 經
    return latitude || longitude;
}

// Past a number at `at` (digits, maybe a fraction), or `at` when none stands there.
qsizetype pastNumber(const QString& text, qsizetype at) {
    const qsizetype n = text.size();
    qsizetype k = at;
    while (k < n && text.at(k).isDigit()) ++k;
    if (k > at && k + 1 < n && text.at(k) == QLatin1Char('.') && text.at(k + 1).isDigit()) {
        k += 2;
        while (k < n && text.at(k).isDigit()) ++k;
    }
    return k;
}

// A space at `at` skipped, one at most.
qsizetype pastSpace(const QString& text, qsizetype at) {
    return at < text.size() && text.at(at).isSpace() ? at + 1 : at;
}

// Positions in degrees ("34°44'47.9N", "34°44′47.9″N", "北纬34度44分47.9秒", "113° 37.5' E",
// "34d44m47s N", "34.74°N", "北纬34.7466度") written "<position>": a number, a degree mark
// (or 'd'), a number of minutes with its mark (or 'm') or a hemisphere's letter, maybe
// seconds with their mark (or 's') and a hemisphere's letter; or degrees alone with a
// hemisphere's letter after them or its word before. Degrees alone otherwise ("25°C",
// "转角90度") stay. Linear: the digits before a mark are read back to the last one.
QString maskDegrees(const QString& text) {
    Masked masked(text);
    const qsizetype n = text.size();
    qsizetype lowest = 0;  // where degrees may start: after the last mark or position
    for (qsizetype i = 0; i < n; ++i) {
        // 'd' stands for degrees only before the minutes.
        const qsizetype afterMark = pastSpace(text, i + 1);
        const bool letterMark =
            isLetterMark(text, i, 'd') && afterMark < n && text.at(afterMark).isDigit();
        if (!isDegreeMark(text.at(i)) && !letterMark) continue;
        qsizetype from = i;
        while (from > lowest &&
               (text.at(from - 1).isDigit() || text.at(from - 1) == QLatin1Char('.')))
            --from;
        while (from < i && !text.at(from).isDigit()) ++from;
        lowest = i + 1;
        if (from == i) continue;
        const qsizetype minutes = pastSpace(text, i + 1);
        const qsizetype afterMinutes = pastNumber(text, minutes);
        qsizetype end = afterMinutes > minutes ? afterMinutes : i + 1;
        const bool marked = afterMinutes > minutes && end < n && isMinuteMark(text, end);
        if (marked) {
            ++end;
            // Seconds, with their mark (or two minute marks, or a quote as JSON escapes it).
            const qsizetype seconds = pastSpace(text, end);
            const qsizetype afterSeconds = pastNumber(text, seconds);
            if (afterSeconds > seconds) {
                end = afterSeconds;
                if (end < n && isSecondMark(text, end))
                    end += 1;
                else if (end + 1 < n && isMinuteMark(text, end) && isMinuteMark(text, end + 1))
                    end += 2;
                else if (end + 1 < n && text.at(end) == QLatin1Char('\\') &&
                         text.at(end + 1) == QLatin1Char('"'))
                    end += 2;
            }
        }
        // A hemisphere's letter that ends a word; minutes without their mark need one, and
        // degrees alone need one or a hemisphere's word before them.
        const qsizetype letter = pastSpace(text, end);
        const bool hemisphere =
            letter < n && isHemisphere(text.at(letter)) && endsWord(text, letter);
        if (letterMark && !marked) continue;
        if (hemisphere) {
            end = letter + 1;
        } else if (!marked) {
            if (!followsHemisphereWord(text, from)) continue;
            end = i + 1;
        }
        masked.replace(from, end, u"<position>");
        lowest = end;
        i = end - 1;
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
    out = maskEmails(out);
    // Positions in degrees before numbers, whose digits they hold; numbers before fractions:
    // a fraction is cut only where its digits make no number ("139.57246813" is one).
    out = maskDegrees(out);
    out = maskNumbers(out);
    return cutFractions(out);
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
