#include "platform/settings/Settings.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "platform/location/FixedLocationSource.h"
#include "platform/log/Log.h"
#include "platform/push/CaFile.h"
#include "platform/store/ReadableFile.h"

namespace platform {

namespace {

const char* const kDefaultApiBase = "http://127.0.0.1:8080";
const char* const kDefaultPushBroker = "mqtt://127.0.0.1:1883";

const char* const kNotHttp = "is not an http:// or https:// URL with a host";
// How many unknown keys the log line names.
constexpr qsizetype kUnknownKeysNamed = 5;

bool isHttpUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Why `text` cannot serve as a base the app joins its paths to: an http(s) URL with a host,
// without a user or a password, a port 0 or a fragment, nor a query unless `queryAllowed`.
// Empty when it can.
QString baseProblem(const QString& text, bool queryAllowed) {
    const QUrl url(text);
    const QString credentials = QStringLiteral("; a base holds no user or password");
    if (!isHttpUrl(url)) return QString::fromLatin1(kNotHttp);
    if (!url.userName().isEmpty() && !url.password().isEmpty())
        return QStringLiteral("holds a user and a password") + credentials;
    if (!url.userName().isEmpty()) return QStringLiteral("holds a user") + credentials;
    if (!url.password().isEmpty()) return QStringLiteral("holds a password") + credentials;
    if (url.port() == 0) return QStringLiteral("has port 0");
    if (url.hasQuery() && !queryAllowed)
        return QStringLiteral(
            "has a query; a base ends with its path, the app adds its own "
            "paths and queries after it");
    if (url.hasFragment())
        return QStringLiteral(
            "has a fragment; a base ends with its path, the app adds its own "
            "paths and queries after it");
    return QString();
}

// Why `tiles`, a tile base or template, cannot serve the map; empty when it can.
QString tileBaseProblem(const QString& tiles) {
    // The placeholders the map fills, and what the URL is once they are filled.
    QStringList unfilled;
    int filled = 0;
    QString url = tiles;
    static const QRegularExpression placeholder(QStringLiteral("\\{[^{}]*\\}"));
    for (auto m = placeholder.globalMatch(tiles); m.hasNext();) {
        const QString name = m.next().captured();
        if (name == QLatin1String("{z}") || name == QLatin1String("{x}") ||
            name == QLatin1String("{y}")) {
            if (url.contains(name)) ++filled;
            url.replace(name, QStringLiteral("0"));
        } else if (!unfilled.contains(name)) {
            unfilled << name;
        }
    }
    if (!unfilled.isEmpty()) {
        return QStringLiteral(
                   "holds the placeholder%1 %2, which the map does not fill "
                   "(it fills {z}, {x} and {y})")
            .arg(unfilled.size() > 1 ? QStringLiteral("s") : QString(),
                 unfilled.join(QStringLiteral(", ")));
    }
    if (filled != 0 && filled != 3)
        return QStringLiteral("is a template without all of {z}, {x} and {y}");
    const QString why = baseProblem(url, filled == 3);
    if (why == QLatin1String(kNotHttp))
        return why + QStringLiteral(" (an empty tileBase draws no tiles)");
    return why;
}

// The JSON value a text holds when it is a single value other than an object or an array
// ("null", "\"x\"", 12), which Qt does not read at the top; none otherwise.
std::optional<QJsonValue> singleJsonValue(QByteArray bytes) {
    if (bytes.startsWith("\xef\xbb\xbf")) bytes.remove(0, 3);
    const QJsonDocument doc = QJsonDocument::fromJson('[' + bytes + ']');
    if (!doc.isArray() || doc.array().size() != 1) return std::nullopt;
    return doc.array().first();
}

// "a JSON array", "JSON null", ... as a message names what a file holds.
QString jsonKindOf(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Null:
            return QStringLiteral("JSON null");
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("JSON true") : QStringLiteral("JSON false");
        case QJsonValue::Double:
            return QStringLiteral("a JSON number");
        case QJsonValue::String:
            return QStringLiteral("a JSON string");
        case QJsonValue::Array:
            return QStringLiteral("a JSON array");
        case QJsonValue::Object:
        case QJsonValue::Undefined:
            break;
    }
    return QStringLiteral("a JSON object");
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
    if (!info.exists()) {
        // Not there, or the system cannot look (a folder on the way that may not be entered).
        const QString why = ReadableFile::unreachable(path);
        if (!why.isEmpty()) return fail(QStringLiteral("cannot read %1: %2").arg(path, why));
        return fail(QStringLiteral("%1 does not exist").arg(path));
    }
    if (info.isDir()) return fail(QStringLiteral("%1 is a folder, not a settings file").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    auto notAnObject = [&](const QString& kind) {
        return fail(QStringLiteral("%1 holds %2, not a JSON object of settings").arg(path, kind));
    };
    if (parse.error != QJsonParseError::NoError) {
        if (const auto single = singleJsonValue(bytes)) return notAnObject(jsonKindOf(*single));
        return fail(QStringLiteral("%1 is not JSON: %2 at offset %3 (%4)")
                        .arg(path, parse.errorString(), QString::number(parse.offset),
                             lineAndColumn(bytes, parse.offset)));
    }
    if (!doc.isObject()) return notAnObject(jsonKindOf(QJsonValue(doc.array())));
    const QJsonObject object = doc.object();
    static const QSet<QString> known(knownKeys().cbegin(), knownKeys().cend());
    QStringList unknown, notText;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known.contains(it.key())) {
            unknown << it.key();
        } else if (it.value().isArray() || it.value().isObject()) {
            notText << QStringLiteral("%1 is %2").arg(it.key(), jsonTypeName(it.value()));
        }
    }
    if (!notText.isEmpty())
        return fail(QStringLiteral("%1: %2; a setting is a string, a number, true or false")
                        .arg(path, notText.join(QStringLiteral(", "))));
    if (!unknown.isEmpty()) {
        QString named =
            unknown.first(std::min(unknown.size(), kUnknownKeysNamed)).join(QStringLiteral(", "));
        if (unknown.size() > kUnknownKeysNamed)
            named += QStringLiteral(" and %1 more").arg(unknown.size() - kUnknownKeysNamed);
        Log::line(QStringLiteral("settings: %1: keys the app does not know, ignored: %2")
                      .arg(path, named));
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known.contains(it.key())) continue;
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
        if (!isSet(key)) continue;
        const QString why = baseProblem(value(key), false);
        if (!why.isEmpty()) refuse(key, why);
    }
    if (const QString tiles = value("tileBase"); !tiles.isEmpty()) {
        const QString why = tileBaseProblem(tiles);
        if (!why.isEmpty()) refuse("tileBase", why);
    }

    if (isSet("pushBroker")) {
        const QUrl broker(value("pushBroker"));
        if (!isMqttUrl(broker)) {
            refuse("pushBroker", QStringLiteral("is not an mqtt:// or mqtts:// URL with a host"));
        } else if (broker.port() == 0) {
            refuse("pushBroker", QStringLiteral("has port 0"));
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
    const QString caFile = value("pushCaFile");
    if (!caFile.isEmpty() && QUrl(pushBroker()).scheme().toLower() == QLatin1String("mqtts")) {
        const QString why = CaFile::problem(caFile);
        if (!why.isEmpty())
            refuse("pushCaFile",
                   QStringLiteral("cannot be used to check the mqtts:// broker: %1").arg(why));
    }

    const QString position = value("position");
    if (!position.isEmpty() && !FixedLocationSource::parsePosition(position))
        refuse("position", QStringLiteral("is not \"lat,lon\": two numbers, the latitude from -90 "
                                          "to 90 and the longitude from -180 to 180"));
    const QString nmeaFile = value("nmeaFile");
    if (!nmeaFile.isEmpty()) {
        const QString why = ReadableFile::problem(nmeaFile);
        if (!why.isEmpty()) refuse("nmeaFile", QStringLiteral("cannot be read: %1").arg(why));
    }

    if (isSet("audioOutput") && !onOrOff(value("audioOutput")))
        refuse("audioOutput", QStringLiteral("is neither on nor off (on, off, true or false)"));
    return problems;
}

Settings::Source Settings::sourceOf(const QString& key) const {
    if (overrides_.contains(key)) return Source::App;
    if (!environmentValue(key).isEmpty()) return Source::Environment;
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
    return QStringLiteral("%1 \"%2\" (%3)").arg(key, Log::maskUrlPasswords(value(key)), where(key));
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

QString Settings::environmentValue(const QString& key) {
    return QString::fromUtf8(qgetenv(envName(key).toLatin1().constData())).trimmed();
}

QString Settings::value(const QString& key, const QString& fallback) const {
    // White space around a value is no part of it, wherever it comes from.
    switch (sourceOf(key)) {
        case Source::App:
            return overrides_.value(key).toString().trimmed();
        case Source::Environment:
            return environmentValue(key);
        case Source::File:
            return file_.value(key).toString().trimmed();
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
QString Settings::tileBase() const { return trimmedBase(value("tileBase")); }
bool Settings::audioOutputOn() const { return onOrOff(value("audioOutput")).value_or(true); }

}  // namespace platform
