#include "core/CourierTraces.h"

#include <QFile>

#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "platform/log/Log.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PhotoFiles.h"
#include "platform/store/UserDefaults.h"

QString CourierTraces::signedInCourier() {
    const auto& session = Singletonbrko::shareSingletonbrko();
    if (session.postman && !session.postman->ID.isEmpty()) return session.postman->ID;
    return session.Id;
}

void CourierTraces::storeCopy(const QString& copyKey, const QVariant& value,
                              const QString& courierId) {
    auto& defaults = platform::UserDefaults::standard();
    if (courierId.isEmpty()) {
        defaults.removeObjectForKey(copyKey);
        defaults.removeObjectForKey(ownerKey(copyKey));
    } else {
        defaults.setObject(copyKey, value);
        defaults.setObject(ownerKey(copyKey), courierId);
    }
    defaults.synchronize();
}

QVariant CourierTraces::copyFor(const QString& copyKey, const QString& courierId) {
    const auto& defaults = platform::UserDefaults::standard();
    if (courierId.isEmpty() || defaults.stringForKey(ownerKey(copyKey)) != courierId) {
        if (defaults.contains(copyKey))
            platform::Log::line(
                QStringLiteral("%1: the offline copy is another courier's").arg(copyKey));
        return QVariant();
    }
    return defaults.objectForKey(copyKey);
}

void CourierTraces::removeAtSignOut() {
    auto& defaults = platform::UserDefaults::standard();
    for (const QString& key : copyKeys()) {
        defaults.removeObjectForKey(key);
        defaults.removeObjectForKey(ownerKey(key));
    }
    const QString speech = platform::DataDirectory::filePath(kSpeechFile);
    if (QFile::exists(speech) && !QFile::remove(speech))
        platform::Log::line(QStringLiteral("sign-out: the speech file could not be removed"));
    platform::PhotoFiles::removeAll();
}
