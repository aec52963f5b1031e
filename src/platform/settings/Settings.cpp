#include "platform/settings/Settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/log/Log.h"

namespace platform {

Settings& Settings::shared() {
    static Settings& settings = *new Settings;
    return settings;
}

Settings::Settings() {
    const QByteArray path = qgetenv("COURIER_SETTINGS");
    if (!path.isEmpty()) loadFile(QString::fromLocal8Bit(path));
}

bool Settings::loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        Log::line(QStringLiteral("settings: %1 is not a JSON object").arg(path));
        return false;
    }
    const QVariantMap map = doc.object().toVariantMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        file_.insert(it.key(), it.value().toString());
    return true;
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
    if (overrides_.contains(key)) return overrides_.value(key).toString();
    const QByteArray env = qgetenv(envName(key).toLatin1().constData());
    if (!env.isEmpty()) return QString::fromUtf8(env);
    if (file_.contains(key)) return file_.value(key).toString();
    return fallback;
}

void Settings::set(const QString& key, const QString& value) { overrides_.insert(key, value); }

void Settings::resetForTests() { overrides_.clear(); }

static QString trimmedBase(QString base) {
    while (base.endsWith('/')) base.chop(1);
    return base;
}

QString Settings::apiBase() const { return trimmedBase(value("apiBase", "http://127.0.0.1:8080")); }
QString Settings::apiHost() const { return QUrl(apiBase()).host(); }
QString Settings::webBase() const { return trimmedBase(value("webBase", apiBase())); }
QString Settings::hotline() const { return value("hotline"); }
QString Settings::pushBroker() const { return value("pushBroker", "mqtt://127.0.0.1:1883"); }
QString Settings::geocoderBase() const { return trimmedBase(value("geocoderBase", apiBase())); }
QString Settings::routeBase() const { return trimmedBase(value("routeBase", apiBase())); }
QString Settings::tileBase() const { return trimmedBase(value("tileBase").trimmed()); }

}  // namespace platform
