#include "platform/settings/Settings.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/log/Log.h"

namespace platform {

namespace {

const char* const kDefaultApiBase = "http://127.0.0.1:8080";
const char* const kDefaultPushBroker = "mqtt://127.0.0.1:1883";

bool isHttpUrl(const QString& text) {
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool isMqttUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("mqtt") || scheme == QLatin1String("mqtts")) &&
           !url.host().isEmpty();
}

// "line L, column C" of a byte offset into `bytes` (both counted from 1).
QString lineAndColumn(const QByteArray& bytes, int offset) {
    const QByteArray before = bytes.left(offset);
    const int line = int(before.count('\n')) + 1;
    const int column = int(before.size() - before.lastIndexOf('\n'));
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

QString jsonTypeName(const QJsonValue& value) {
    return value.isArray() ? QStringLiteral("an array") : QStringLiteral("an object");
}

}  // namespace

Settings& Settings::shared() {
    static Settings& settings = *new Settings;
    return settings;
}

Settings::Settings() = default;

const QStringList& Settings::knownKeys() {
    static const QStringList keys{
        "apiBase",      "webBase",       "hotline",      "pushBroker",   "pushUser",
        "pushPassword", "pushCaFile",    "pushAppKey",   "speechAppId",  "shareKey",
        "qqAppId",      "qqAppKey",      "wechatAppId",  "wechatSecret", "geocoderBase",
        "routeBase",    "tileBase",      "position",     "nmeaFile",     "photoLibraryFolder",
        "audioOutput",  "bundleVersion", "shortVersion", "deviceModel",  "systemVersion",
        "languages",
    };
    return keys;
}

QStringList Settings::loadAtStart(const std::optional<QString>& file) {
    QStringList paths;
    const QString fromEnv = qEnvironmentVariable("COURIER_SETTINGS");
    if (!fromEnv.isEmpty()) paths << fromEnv;
    if (file) paths << *file;
    QStringList problems;
    for (const QString& path : paths) {
        QString error;
        if (!loadFile(path, &error)) problems << error;
    }
    return problems + check();
}

bool Settings::loadFile(const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("settings: ") + why;
        return false;
    };
    if (path.isEmpty()) return fail(QStringLiteral("no settings file named"));
    const QFileInfo info(path);
    if (!info.exists()) return fail(QStringLiteral("%1 does not exist").arg(path));
    if (info.isDir()) return fail(QStringLiteral("%1 is a folder, not a settings file").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail(QStringLiteral("%1 is not JSON: %2 at offset %3 (%4)")
                        .arg(path, parse.errorString(), QString::number(parse.offset),
                             lineAndColumn(bytes, parse.offset)));
    if (!doc.isObject())
        return fail(QStringLiteral("%1 holds a JSON %2, not an object of settings")
                        .arg(path, doc.isArray() ? QStringLiteral("array")
                                                 : QStringLiteral("single value")));
    const QJsonObject object = doc.object();
    QStringList unknown, notText;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!knownKeys().contains(it.key())) {
            unknown << it.key();
        } else if (it.value().isArray() || it.value().isObject()) {
            notText << QStringLiteral("%1 is %2").arg(it.key(), jsonTypeName(it.value()));
        }
    }
    if (!notText.isEmpty())
        return fail(QStringLiteral("%1: %2; a setting is a string, a number, true or false")
                        .arg(path, notText.join(QStringLiteral(", "))));
    if (!unknown.isEmpty())
        Log::line(QStringLiteral("settings: %1: keys the app does not know, ignored: %2")
                      .arg(path, unknown.join(QStringLiteral(", "))));
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (unknown.contains(it.key())) continue;
        // JSON true and false read as "true" and "false", numbers as their digits, null as "".
        file_.insert(it.key(), it.value().toVariant().toString());
        fileOf_.insert(it.key(), path);
    }
    return true;
}

QStringList Settings::check() const {
    QStringList problems;
    auto refuse = [&](const QString& key, const QString& why) {
        problems << QStringLiteral("settings: %1 %2").arg(described(key), why);
    };
    auto isSet = [&](const QString& key) { return sourceOf(key) != Source::None; };

    for (const char* key : {"apiBase", "webBase", "geocoderBase", "routeBase"}) {
        if (isSet(key) && !isHttpUrl(value(key)))
            refuse(key, QStringLiteral("is not an http:// or https:// URL with a host"));
    }
    const QString tiles = value("tileBase").trimmed();
    if (!tiles.isEmpty()) {
        const int placeholders = int(tiles.contains(QLatin1String("{z}"))) +
                                 int(tiles.contains(QLatin1String("{x}"))) +
                                 int(tiles.contains(QLatin1String("{y}")));
        if (!isHttpUrl(tiles))
            refuse("tileBase", QStringLiteral("is not an http:// or https:// URL with a host (an "
                                              "empty tileBase draws no tiles)"));
        else if (placeholders != 0 && placeholders != 3)
            refuse("tileBase", QStringLiteral("is a template without all of {z}, {x} and {y}"));
    }

    if (isSet("pushBroker")) {
        const QUrl broker(value("pushBroker"));
        if (!isMqttUrl(broker)) {
            refuse("pushBroker", QStringLiteral("is not an mqtt:// or mqtts:// URL with a host"));
        } else if (!broker.userName().isEmpty() || !broker.password().isEmpty()) {
            if (broker.userName().isEmpty())
                refuse("pushBroker", QStringLiteral("holds a password without a user"));
            else if (!value("pushUser").isEmpty() || !value("pushPassword").isEmpty())
                refuse("pushBroker",
                       QStringLiteral("holds a user while pushUser or pushPassword is set too: "
                                      "give the broker's user and password in one place, "
                                      "pushUser and pushPassword or the broker's URL"));
        }
    }
    if (!value("pushPassword").isEmpty() && pushUser().isEmpty())
        problems << QStringLiteral("settings: pushPassword is set (%1) without pushUser")
                        .arg(where("pushPassword"));

    if (isSet("audioOutput") && !onOrOff(value("audioOutput")))
        refuse("audioOutput", QStringLiteral("is neither on nor off (on, off, true or false)"));
    return problems;
}

Settings::Source Settings::sourceOf(const QString& key) const {
    if (overrides_.contains(key)) return Source::App;
    if (!qEnvironmentVariableIsEmpty(envName(key).toLatin1().constData()))
        return Source::Environment;
    if (file_.contains(key)) return Source::File;
    return Source::None;
}

QString Settings::where(const QString& key) const {
    switch (sourceOf(key)) {
        case Source::App:
            return QStringLiteral("set by the app");
        case Source::Environment:
            return QStringLiteral("from %1").arg(envName(key));
        case Source::File:
        case Source::None:
            break;
    }
    return QStringLiteral("in %1").arg(fileOf_.value(key));
}

QString Settings::described(const QString& key) const {
    return QStringLiteral("%1 \"%2\" (%3)").arg(key, maskedUrl(value(key)), where(key));
}

QString Settings::maskedUrl(const QString& url) {
    // scheme://user:password@host...: the password is what lies between the first ':' after
    // the scheme and the last '@' of the authority.
    const int start = url.indexOf(QLatin1String("://"));
    if (start < 0) return url;
    const int authority = start + 3;
    int end = url.size();
    for (QChar stop : {QChar('/'), QChar('?'), QChar('#')}) {
        const int at = url.indexOf(stop, authority);
        if (at >= 0) end = std::min(end, at);
    }
    const int at = url.lastIndexOf('@', end - 1);
    if (at < authority) return url;
    const int colon = url.indexOf(':', authority);
    if (colon < 0 || colon > at) return url;
    return url.left(colon + 1) + QStringLiteral("****") + url.mid(at);
}

std::optional<bool> Settings::onOrOff(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("on") || word == QLatin1String("true")) return true;
    if (word == QLatin1String("off") || word == QLatin1String("false")) return false;
    return std::nullopt;
}

QString Settings::envName(const QString& key) {
    QString name = QStringLiteral("COURIER_");
    for (QChar c : key) {
        if (c.isUpper()) name += '_';
        name += c.toUpper();
    }
    return name;
}

QString Settings::value(const QString& key, const QString& fallback) const {
    switch (sourceOf(key)) {
        case Source::App:
            return overrides_.value(key).toString();
        case Source::Environment:
            return QString::fromUtf8(qgetenv(envName(key).toLatin1().constData()));
        case Source::File:
            return file_.value(key).toString();
        case Source::None:
            break;
    }
    return fallback;
}

void Settings::set(const QString& key, const QString& value) { overrides_.insert(key, value); }

void Settings::resetForTests() {
    overrides_.clear();
    file_.clear();
    fileOf_.clear();
}

static QString trimmedBase(QString base) {
    while (base.endsWith('/')) base.chop(1);
    return base;
}

QString Settings::apiBase() const { return trimmedBase(value("apiBase", kDefaultApiBase)); }
QString Settings::apiHost() const { return QUrl(apiBase()).host(); }
QString Settings::webBase() const { return trimmedBase(value("webBase", apiBase())); }
QString Settings::hotline() const { return value("hotline"); }
QString Settings::pushBroker() const { return value("pushBroker", kDefaultPushBroker); }
QString Settings::pushUser() const {
    const QString user = value("pushUser");
    return user.isEmpty() ? QUrl(pushBroker()).userName() : user;
}
QString Settings::pushPassword() const {
    if (!value("pushUser").isEmpty()) return value("pushPassword");
    return QUrl(pushBroker()).password();
}
QString Settings::geocoderBase() const { return trimmedBase(value("geocoderBase", apiBase())); }
QString Settings::routeBase() const { return trimmedBase(value("routeBase", apiBase())); }
QString Settings::tileBase() const { return trimmedBase(value("tileBase").trimmed()); }
bool Settings::audioOutputOn() const { return onOrOff(value("audioOutput")).value_or(true); }

}  // namespace platform
