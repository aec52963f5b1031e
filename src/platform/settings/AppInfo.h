#pragma once
// What the app says about itself: executable name, versions, device description.

#include <QString>
#include <QStringList>

namespace platform {

struct AppInfo {
    static QString executableName();
    static QString shortVersion();   // "CFBundleShortVersionString"
    static QString bundleVersion();  // "CFBundleVersion"; the setting "bundleVersion" overrides
    static QString deviceModel();
    static QString systemVersion();
    static double screenScale();
    static QStringList preferredLanguages();
};

}  // namespace platform
