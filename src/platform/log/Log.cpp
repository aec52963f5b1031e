#include "platform/log/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>

namespace platform {

namespace {
struct State {
    bool capturing = false;
    QStringList lines;
    Log::Sink sink;
    QStringList keys = {
        "sessionId",   "code",     "password", "passWord",     "pwd",        "oldPassword",
        "newPassword", "identity", "idCard",   "identityCard", "bankNumber", "bankCard",
        "cardNumber",  "card",     "cookie",   "JSESSIONID",   "rememberMe", "postmanBankNumbers"};
    QRegularExpression json, query, cookieHeader;
    void rebuild() {
        QStringList escaped;
        for (const QString& k : keys) escaped << QRegularExpression::escape(k);
        const QString alt = escaped.join('|');
        // "key": "value"  or  "key": 123
        json = QRegularExpression(
            QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|-?[0-9][0-9.eE+-]*)")
                .arg(alt),
            QRegularExpression::CaseInsensitiveOption);
        // key=value in a query or a cookie string
        query =
            QRegularExpression(QStringLiteral("((?:^|[?&;,\\s])(?:%1)=)([^&;,\\s\"]*)").arg(alt),
                               QRegularExpression::CaseInsensitiveOption);
        cookieHeader = QRegularExpression(QStringLiteral("((?:Set-)?Cookie:\\s*)([^\\r\\n]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    }
    State() { rebuild(); }
};
State& state() {
    static State s;
    return s;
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

QString Log::mask(const QString& text) {
    State& s = state();
    QString out = text;
    out.replace(s.cookieHeader, QStringLiteral("\\1***"));
    out.replace(s.json, QStringLiteral("\\1\"***\""));
    out.replace(s.query, QStringLiteral("\\1***"));
    return out;
}

void Log::line(const QString& text) {
    State& s = state();
    const QString masked = mask(text);
    if (s.capturing) s.lines << masked;
    if (s.sink) {
        s.sink(masked);
    } else {
        const QByteArray bytes = masked.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
}

void Log::startCapture() {
    state().capturing = true;
    state().lines.clear();
}

QStringList Log::captured() { return state().lines; }

void Log::stopCapture() {
    state().capturing = false;
    state().lines.clear();
}

void Log::setSink(Sink sink) { state().sink = std::move(sink); }

void Log::addSecretKey(const QString& key) {
    if (state().keys.contains(key)) return;
    state().keys << key;
    state().rebuild();
}

}  // namespace platform
