/*
 * Prepares each mine test against the local service and signs a courier in. The courier's record
 * is created and changed first, and only then signed in, so the app's cookie and shared session
 * holder refer to the finished record.
 */
#include "MineTestEnv.h"

#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareKit.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/ImageCache.h"

void MineTestEnv::SetUp() {
    ScreenStackTestEnv::SetUp();
    auto& settings = platform::Settings::shared();
    // Web pages and geocoding both point at the local service, so the web page addresses the tests
    // expect begin with its base URL.
    for (const char* key : {"webBase", "geocoderBase"})
        settings.set(key, QString::fromStdString(service->baseUrl()));
    platform::ui::ImageCache::shared().resetForTests();
    platform::ShareKit::shared().resetForTests();
    platform::ShareSheet::resetForTests();
}

void MineTestEnv::signInCourier(const std::function<void(service::Courier&)>& change) {
    courierId = service->addAdmittedCourier("13912345678");
    // `change` runs after the default name is set, so it can replace it.
    service->service().updateCourier(courierId, [&](service::Courier& c) {
        c.name = "张三";
        if (change) change(c);
    });
    SessionCookie::rebuild(QString::fromStdString(service->signIn(courierId)));
    auto& session = Singletonbrko::shareSingletonbrko();
    session.Id = QString::fromStdString(courierId);
    session.phone = QStringLiteral("13912345678");
}
