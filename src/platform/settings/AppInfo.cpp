/*
 * Versions, device model, system version and languages come from Settings when set there, and
 * otherwise from compiled-in strings, Qt's system info or the system locale. The executable name
 * and the screen scale come from Qt alone.
 */
#include "platform/settings/AppInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>

#include "platform/settings/Settings.h"

namespace platform {

namespace {
constexpr const char* kShortVersion = "1.0.0";
constexpr const char* kBundleVersion = "1";
}  // namespace

QString AppInfo::executableName() {
    const QString path = QCoreApplication::applicationFilePath();
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).fileName();
    // Without a known executable path, or with a path that has no file name, the fixed name is
    // used.
    return name.isEmpty() ? QStringLiteral("courier-app") : name;
}

QString AppInfo::shortVersion() { return Settings::shared().value("shortVersion", kShortVersion); }

QString AppInfo::bundleVersion() {
    return Settings::shared().value("bundleVersion", kBundleVersion);
}

QString AppInfo::deviceModel() {
    return Settings::shared().value("deviceModel", QSysInfo::currentCpuArchitecture());
}

QString AppInfo::systemVersion() {
    return Settings::shared().value("systemVersion", QSysInfo::productVersion());
}

double AppInfo::screenScale() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = app->primaryScreen()) return screen->devicePixelRatio();
    }
    // Without a GUI application or a primary screen, the scale is 1.0.
    return 1.0;
}

QStringList AppInfo::preferredLanguages() {
    const QString configured = Settings::shared().value("languages");
    // A setting of "en,,zh" gives ["en", "zh"]; entries are not trimmed, so "en, zh" keeps " zh".
    if (!configured.isEmpty()) return configured.split(',', Qt::SkipEmptyParts);
    QStringList langs = QLocale::system().uiLanguages();
    if (langs.isEmpty()) langs << QStringLiteral("zh-Hans-CN");
    return langs;
}

}  // namespace platform
