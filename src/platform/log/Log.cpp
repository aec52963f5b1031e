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

// Fractions of more than two digits cut to two: no number in a line places anyone finer than
// about a kilometre. A number with more than one '.' (an address, a version) is left as it
// is. A decimal comma ("34,7466391 / 113,6253") is such a fraction when it follows one to three
// digits (degrees) and has kCommaFraction digits or more; not in a list ("[7,1002]",
// "1001,-7,1002": a comma or bracket before the digits or their sign). One pass, linear in the
// text's length.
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

// How two groups of a number are joined: by one space or dash (isGroupSeparator); by a dot or
// a slash; or by the closing bracket of an area code, maybe with a space or dash after it.
enum class Join { None, Space, Dot, Bracket };

// The join at text[at] and how many characters it takes; a bracket only after the first group.
std::pair<Join, qsizetype> joinAt(const QString& text, qsizetype at, bool afterFirst) {
    const QChar c = text.at(at);
    if (isGroupSeparator(c)) return {Join::Space, 1};
    switch (c.unicode()) {
        case '.':
        case '/':
        case 0xff0e:  // full-width full stop
        case 0xff0f:  // full-width solidus
            return {Join::Dot, 1};
        case ')':
        case 0xff09:  // full-width right parenthesis
            if (!afterFirst) break;
            if (at + 1 < text.size() && isGroupSeparator(text.at(at + 1)))
                return {Join::Bracket, 2};
            return {Join::Bracket, 1};
        default:
            break;
    }
    return {Join::None, 0};
}

bool isOpeningBracket(QChar c) { return c == QLatin1Char('(') || c == QChar(0xff08); }

// Whether the digits at `at` follow a country code: "+86 ", "+1-", "0086 ", "+86 (".
bool followsCountryCode(const QString& text, qsizetype at) {
    qsizetype j = at - 1;
    if (j >= 0 && isOpeningBracket(text.at(j))) --j;
    if (j < 1 || !(isGroupSeparator(text.at(j)) || text.at(j) == QLatin1Char('.'))) return false;
    qsizetype k = j;
    while (k > 0 && j - k < 5 && text.at(k - 1).isDigit()) --k;
    const qsizetype digits = j - k;
    if (digits == 0 || digits > 5) return false;
    if (k > 0 && (text.at(k - 1) == QLatin1Char('+') || text.at(k - 1) == QChar(0xff0b)))
        return digits <= 3;
    // "00" and the code, not inside a longer number.
    return digits >= 3 && text.at(k).digitValue() == 0 && text.at(k + 1).digitValue() == 0 &&
           (k == 0 || !text.at(k - 1).isDigit());
}

// Long numbers masked wherever they stand: a mobile number (11 digits), an identity card
// number (15 or 18, its last maybe 'X') and a bank card number (16 to 19), also when written in
// groups ("138 1234 5678", "6222-0212-3456-7890"): every run of eleven digits or more, its
// groups of three or more digits joined by one space or dash (isGroupSeparator); ten or more
// after a country code ("+86 10 8765 4321", whose first group may be shorter). Joined by dots,
// slashes or an area code's brackets, only a telephone number's shapes: a mobile number
// ("139.5724.6813", "(139)5724-6813", "139/5724/6813") or a landline with its area code
// ("(010) 8765 4321", "0371.6789.1234"), of 11 or 12 digits in at most three groups, the first
// of three or four digits beginning with 0 or 1 and 3 to 9 (a list of ids "1001/1002/1003",
// an address "192.168.100.200" or a fraction is none); with dots or slashes the three groups
// end in one of four digits. Any script's digits count. Linear in the text's length: a group
// is read again only by the next two runs at most.
QString maskLongNumbers(const QString& text) {
    Masked masked(text);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!text.at(i).isDigit()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        const bool afterCode = followsCountryCode(text, start);
        const qsizetype least = afterCode ? 10 : 11;
        // The run from `start`: `end` is past its last group, `group` the length of that
        // group; `lengths` those of the first three groups. `spaceEnd` and `spaceDigits`: the
        // run as spaces and dashes alone join it (up to its first other join).
        qsizetype end = i;
        while (end < n && text.at(end).isDigit()) ++end;
        qsizetype group = end - start, digits = group, groups = 1, secondStart = -1;
        qsizetype lengths[3] = {group, 0, 0};
        bool other = false, dot = false, bracket = false;
        qsizetype spaceEnd = end, spaceDigits = digits;
        for (;;) {
            if (group < (groups == 1 && afterCode ? 1 : 3) || end >= n) break;
            const auto [join, length] = joinAt(text, end, groups == 1);
            if (join == Join::None || end + length >= n || !text.at(end + length).isDigit()) break;
            // A number joined otherwise than by spaces and dashes has three groups at most.
            if ((join != Join::Space || other) && groups >= 3) break;
            qsizetype next = end + length;
            while (next < n && text.at(next).isDigit()) ++next;
            const qsizetype nextGroup = next - end - length;
            if (nextGroup < 3) break;  // "2026-12-16": a date's groups are no number's
            if (join != Join::Space && !other) {
                other = true;
                spaceEnd = end;
                spaceDigits = digits;
            }
            dot = dot || join == Join::Dot;
            bracket = bracket || join == Join::Bracket;
            if (groups == 1) secondStart = end + length;
            if (groups < 3) lengths[groups] = nextGroup;
            ++groups;
            digits += nextGroup;
            group = nextGroup;
            end = next;
        }
        if (!other) {
            spaceEnd = end;
            if (digits == 17 && end < n &&
                (text.at(end) == QLatin1Char('X') || text.at(end) == QLatin1Char('x') ||
                 text.at(end) == QChar(0xff38) || text.at(end) == QChar(0xff58))) {
                ++digits;
                ++end;
                spaceEnd = end;
            }
            spaceDigits = digits;
        }
        bool telephone = false;
        if (other) {
            const int first = text.at(start).digitValue();
            const int second = text.at(start + 1).digitValue();
            const bool prefix = afterCode || first == 0 || (first == 1 && second >= 3);
            telephone = prefix && groups <= 3 && lengths[0] <= 4 &&
                        (lengths[0] >= 3 || afterCode) && digits >= least && digits <= 12 &&
                        (!dot || (groups == 3 && lengths[1] <= 4 && lengths[2] == 4));
        }
        if (telephone) {
            const qsizetype from =
                bracket && start > 0 && isOpeningBracket(text.at(start - 1)) ? start - 1 : start;
            masked.replace(from, end, QStringLiteral("<number, %1 digits>").arg(digits));
            i = end;
        } else if (spaceDigits >= least) {
            masked.replace(start, spaceEnd, QStringLiteral("<number, %1 digits>").arg(spaceDigits));
            i = spaceEnd;
        } else {
            // What another join brought may hold a number of its own from its second group
            // ("192.139.5724.6813"); a run of spaces and dashes alone holds none.
            i = other ? secondStart : end;
        }
    }
    return masked.result(-1);
}

// Whether `c` may stand in an e-mail address's name, and in its domain.
bool isMailNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
           u == '_' || u == '%' || u == '+' || u == '-';
}
bool isDomainChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
           u == '-';
}

// Whether `domain` reads as a mail domain: labels joined by dots, at least two, none empty,
// the last of two letters or more; not a picture's scale ("icon@2x.png").
bool isMailDomain(QStringView domain) {
    qsizetype labels = 0, labelStart = 0;
    bool letters = true;
    for (qsizetype k = 0; k <= domain.size(); ++k) {
        if (k == domain.size() || domain.at(k) == QLatin1Char('.')) {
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

// E-mail addresses ("john.doe@example.com", "12345678@qq.com", with a full-width '＠' too)
// written "<e-mail>". A URL's password is masked before (its '*' ends a name). Linear: a
// character is read as one address's domain and the next one's name at most.
QString maskEmails(const QString& text) {
    Masked masked(text);
    const qsizetype n = text.size();
    qsizetype lowest = 0;  // where a name may start: after the last '@' or address
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i) != QLatin1Char('@') && text.at(i) != QChar(0xff20)) continue;
        qsizetype from = i;
        while (from > lowest && isMailNameChar(text.at(from - 1))) --from;
        while (from < i && text.at(from) == QLatin1Char('.')) ++from;
        qsizetype end = i + 1;
        while (end < n && isDomainChar(text.at(end))) ++end;
        while (end > i + 1 &&
               (text.at(end - 1) == QLatin1Char('.') || text.at(end - 1) == QLatin1Char('-')))
            --end;
        if (from < i && isMailDomain(QStringView(text).mid(i + 1, end - i - 1))) {
            masked.replace(from, end, u"<e-mail>");
            lowest = end;
            i = end - 1;
        } else {
            lowest = i + 1;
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
bool isMinuteMark(QChar c) {
    switch (c.unicode()) {
        case '\'':
        case 0x2032:  // ′
        case 0x2019:  // ’
        case 0x02b9:  // ʹ
        case 0x5206:  // 分
            return true;
        default:
            return false;
    }
}
bool isSecondMark(QChar c) {
    switch (c.unicode()) {
        case '"':
        case 0x2033:  // ″
        case 0x201d:  // ”
        case 0x02ba:  // ʺ
        case 0x79d2:  // 秒
            return true;
        default:
            return false;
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

// Positions in degrees and minutes ("34°44'47.9N", "34°44′47.9″N", "北纬34度44分47.9秒",
// "113° 37.5' E") written "<position>": a number, a degree mark, a number of minutes with its
// mark (or a hemisphere's letter), maybe seconds and a hemisphere's letter. Degrees alone
// ("25°C", "转角90度") stay. Linear: the digits before a mark are read back to the last one.
QString maskDegrees(const QString& text) {
    Masked masked(text);
    const qsizetype n = text.size();
    qsizetype lowest = 0;  // where degrees may start: after the last mark or position
    for (qsizetype i = 0; i < n; ++i) {
        if (!isDegreeMark(text.at(i))) continue;
        qsizetype from = i;
        while (from > lowest &&
               (text.at(from - 1).isDigit() || text.at(from - 1) == QLatin1Char('.')))
            --from;
        while (from < i && !text.at(from).isDigit()) ++from;
        lowest = i + 1;
        if (from == i) continue;
        const qsizetype minutes = pastSpace(text, i + 1);
        qsizetype end = pastNumber(text, minutes);
        if (end == minutes) continue;
        const bool marked = end < n && isMinuteMark(text.at(end));
        if (marked) {
            ++end;
            // Seconds, with their mark (or two minute marks, or a quote as JSON escapes it).
            const qsizetype seconds = pastSpace(text, end);
            const qsizetype afterSeconds = pastNumber(text, seconds);
            if (afterSeconds > seconds) {
                end = afterSeconds;
                if (end < n && isSecondMark(text.at(end)))
                    end += 1;
                else if (end + 1 < n && isMinuteMark(text.at(end)) &&
                         isMinuteMark(text.at(end + 1)))
                    end += 2;
                else if (end + 1 < n && text.at(end) == QLatin1Char('\\') &&
                         text.at(end + 1) == QLatin1Char('"'))
                    end += 2;
            }
        }
        // A hemisphere's letter that ends a word; minutes without their mark need one.
        const qsizetype letter = pastSpace(text, end);
        const bool hemisphere = letter < n && isHemisphere(text.at(letter)) &&
                                (letter + 1 == n || !text.at(letter + 1).isLetter());
        if (!marked && !hemisphere) continue;
        if (hemisphere) end = letter + 1;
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
    // Numbers before fractions: a number in dotted groups ("139.5724.6813") is a number.
    out = maskLongNumbers(out);
    out = cutFractions(out);
    return maskDegrees(out);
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
