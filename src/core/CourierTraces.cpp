/*
 * Keeps each courier's data on the device apart from the next courier's. Offline copies go into
 * the user defaults, each paired with an owner key, and a read hands a copy back only to that
 * owner. A sign-in compares the recorded owner with the new courier. When they differ, or no owner
 * is recorded but files are left, the sign-in clears what removeAtSignOut clears and renews the
 * push registration, then records the new owner. tracesOwner falls back to the per-copy owner keys
 * when the central record is missing.
 */
#include "core/CourierTraces.h"

#include <QDir>
#include <QFile>

#include "core/BusinessOrderDetailHelper.h"
#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "platform/log/Log.h"
#include "platform/net/Session.h"
#include "platform/push/PushClient.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PhotoFiles.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/ImageCache.h"

QString CourierTraces::signedInCourier() {
    // The postman record's ID wins when it is present and not empty; otherwise the session's Id is
    // returned as it is, which may be empty.
    const auto& session = Singletonbrko::shareSingletonbrko();
    if (session.postman && !session.postman->ID.isEmpty()) return session.postman->ID;
    return session.Id;
}

void CourierTraces::storeCopy(const QString& copyKey, const QVariant& value,
                              const QString& courierId) {
    auto& defaults = platform::UserDefaults::standard();
    // Value and owner are written or removed together, so a copy never sits without its owner id.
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
    // The empty-id test comes first: a missing owner key reads as empty, and an empty id would
    // otherwise match it and show an ownerless copy.
    if (courierId.isEmpty() || defaults.stringForKey(ownerKey(copyKey)) != courierId) {
        // Logged only when a copy actually exists under the key.
        if (defaults.contains(copyKey))
            platform::Log::line(
                QStringLiteral("%1: the offline copy is another courier's").arg(copyKey));
        return QVariant();
    }
    return defaults.objectForKey(copyKey);
}

bool CourierTraces::anyLeft() {
    auto holdsFiles = [](const QString& folder) {
        // Only plain files count; a subfolder alone does not make a folder a trace.
        return !QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
    };
    return QFile::exists(platform::DataDirectory::filePath(kSpeechFile)) ||
           holdsFiles(platform::PhotoFiles::folder()) ||
           holdsFiles(platform::DataDirectory::filePath(
               QString::fromLatin1(platform::ui::ImageCache::kFolder)));
}

QString CourierTraces::tracesOwner() {
    const auto& defaults = platform::UserDefaults::standard();
    const QString recorded = defaults.stringForKey(kOwnerKey);
    // The central record wins; otherwise the first copy owner found, in the order accept, finish,
    // task.
    if (!recorded.isEmpty()) return recorded;
    for (const QString& key : copyKeys())
        if (const QString owner = defaults.stringForKey(ownerKey(key)); !owner.isEmpty())
            return owner;
    return QString();
}

bool CourierTraces::signedIn(const QString& courierId, bool endsEarlierSession) {
    // With an empty id nothing is removed or recorded.
    if (courierId.isEmpty()) return false;
    const QString owner = tracesOwner();
    // Traces whose courier cannot be told (the record of it lost with a damaged defaults file)
    // may be anyone's: they go as another courier's would.
    const bool another = owner.isEmpty() ? anyLeft() : owner != courierId;
    if (another) {
        platform::Log::line(QStringLiteral(
            "sign-in of another courier: the former one's traces on the device are removed"));
        // The session ends before the traces go.
        if (endsEarlierSession)
            platform::Session::shared().end(QStringLiteral("another courier signed in"));
        removeAtSignOut();
        platform::pushClient().renewRegistration();
    }
    auto& defaults = platform::UserDefaults::standard();
    // Written even when the owner is unchanged.
    defaults.setObject(kOwnerKey, courierId);
    defaults.synchronize();
    return another;
}

void CourierTraces::removeAtSignOut() {
    auto& defaults = platform::UserDefaults::standard();
    for (const QString& key : copyKeys()) {
        defaults.removeObjectForKey(key);
        defaults.removeObjectForKey(ownerKey(key));
    }
    defaults.removeObjectForKey(kOwnerKey);
    const QString speech = platform::DataDirectory::filePath(kSpeechFile);
    // A failed removal is logged, and the rest of the cleanup still runs.
    if (QFile::exists(speech) && !QFile::remove(speech))
        platform::Log::line(QStringLiteral("sign-out: the speech file could not be removed"));
    platform::PhotoFiles::removeAll();
    platform::ui::ImageCache::shared().clear();
    // The holders in memory are cleared last, after the defaults, the files and the image cache.
    Singletonbrko::forgetCourier();
    PostmanImformationHelper::forgetCourier();
    OrderDetailHelper::forgetCourier();
    BusinessOrderDetailHelper::forgetCourier();
}
