#include "platform/log/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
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
    QRegularExpression json, query, cookieHeader, phoneJson, phoneQuery, telAddress, urlPassword;
};

// The number of a telephone address ("tel://13700000007", "tel:010-12345678").
constexpr const char* kTelAddress = "((?:^|[^A-Za-z0-9_])tel:(?://)?)([0-9+*#-]+)";

// scheme://user:password@host...: the password is what lies between the first ':' after the
// scheme and the last '@' of the authority (which ends at '/', '?', '#' or white space).
constexpr const char* kUrlPassword = "(\\b[A-Za-z][A-Za-z0-9+.-]*://[^/?#\\s:]*:)[^/?#\\s]*@";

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
    compiled.urlPassword = QRegularExpression(QString::fromLatin1(kUrlPassword));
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

QString Log::maskUrlPasswords(const QString& text) {
    QString out = text;
    return out.replace(patterns().urlPassword, QStringLiteral("\\1****@"));
}

QString Log::mask(const QString& text) {
    const Patterns& p = patterns();
    QString out = maskUrlPasswords(text);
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
