/*
 * Rewrites each run of ASCII digits as spoken Chinese: chineseNumerals copies the text between
 * matches, integerPart chooses a digit-by-digit reading or number(), which splits the value into a
 * 万 part and a low part, each spelled by group().
 */
#include "platform/speech/ChineseNumerals.h"

#include <QRegularExpression>

namespace platform {

namespace {

const QChar kDigits[10] = {u'零', u'一', u'二', u'三', u'四', u'五', u'六', u'七', u'八', u'九'};
const QChar kUnits[4] = {QChar(), u'十', u'百', u'千'};

QString digitByDigit(QStringView digits) {
    QString out;
    out.reserve(digits.size());
    for (QChar c : digits) out += kDigits[c.unicode() - '0'];
    return out;
}

// 1..9999, with 零 for skipped places inside it (not before it).
QString group(int value) {
    QString out;
    bool pendingZero = false;
    for (int place = 3; place >= 0; --place) {
        int divisor = 1;
        for (int i = 0; i < place; ++i) divisor *= 10;
        const int digit = value / divisor % 10;
        if (digit == 0) {
            // A zero counts only after a higher digit, so 1005 gives 一千零五.
            if (!out.isEmpty()) pendingZero = true;
            continue;
        }
        if (pendingZero) out += kDigits[0];
        pendingZero = false;
        out += kDigits[digit];
        if (!kUnits[place].isNull()) out += kUnits[place];
    }
    return out;
}

// 0..99999999
QString number(qint64 value) {
    if (value == 0) return QString(kDigits[0]);
    const int high = int(value / 10000);
    const int low = int(value % 10000);
    QString out;
    if (high > 0) {
        out = group(high) + u'万';
        if (low > 0) {
            // A low part under 1000 leaves a gap after 万: 10500 gives 一万, 零, then 五百.
            if (low < 1000) out += kDigits[0];
            out += group(low);
        }
    } else {
        out = group(low);
    }
    // Only a leading 一十 loses its 一: 150000 becomes 十五万, while 112 stays 一百一十二.
    if (out.startsWith(QStringLiteral("一十"))) out.remove(0, 1);
    return out;
}

QString integerPart(QStringView digits) {
    // More than 8 digits would pass 99999999, the largest value number() spells.
    if (digits.size() > 8 || (digits.size() > 1 && digits.front() == u'0'))
        return digitByDigit(digits);
    return number(digits.toLongLong());
}

}  // namespace

QString chineseNumerals(const QString& text) {
    static const QRegularExpression amount(QStringLiteral("([0-9]+)(?:\\.([0-9]+))?"));
    QString out;
    qsizetype last = 0;
    auto it = amount.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += integerPart(m.capturedView(1));
        if (m.hasCaptured(2)) {
            out += u'点';
            out += digitByDigit(m.capturedView(2));
        }
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

}  // namespace platform
