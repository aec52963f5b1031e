#include "core/LocationHelper.h"

#include <limits>

#include "core/PostmanImformationHelper.h"
#include "platform/location/Geodesy.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"

using platform::Log;

namespace {
LocationHelper* g_instance = nullptr;  // lives for the process
bool g_cityAnnounced = false;          // "stateBJ" posted; never cleared
}  // namespace

LocationHelper& LocationHelper::manager() {
    if (!g_instance) g_instance = new LocationHelper();
    return *g_instance;
}

void LocationHelper::resetForTests() {
    delete g_instance;
    g_instance = nullptr;
    g_cityAnnounced = false;
}

bool LocationHelper::cityAnnounced() { return g_cityAnnounced; }

void LocationHelper::dropSource() {
    if (!locService_) return;
    locService_->stop();
    locService_->disconnect(this);
    // Possibly inside one of its own signals: let it go once control is back in the loop.
    locService_->deleteLater();
    locService_ = nullptr;
}

void LocationHelper::usingTheLocation() {
    dropSource();
    std::unique_ptr<platform::LocationSource> source = platform::createLocationSource();
    if (!source) return;  // no position: the holder keeps 0, 0 (or the last fix)
    platform::LocationSource* service = source.release();
    service->setParent(this);
    service->setDistanceFilter(kDistanceFilterMetres);
    service->setDesiredAccuracy(kDesiredAccuracy);
    connect(service, &platform::LocationSource::locationUpdated, this,
            &LocationHelper::didUpdateUserLocation);
    locService_ = service;
    Log::line(QStringLiteral("location: started %1").arg(service->kind()));
    service->start();
}

void LocationHelper::didUpdateUserLocation(const platform::LocationFix& userLocation) {
    auto& info = PostmanImformationHelper::manager();
    info.nowLatitude = userLocation.latitude;
    info.nowLongtitude = userLocation.longitude;
    setGeoCodeSearch1();
}

void LocationHelper::setGeoCodeSearch1() {
    if (geoCodeSearch_) {
        geoCodeSearch_->disconnect(this);
        geoCodeSearch_->deleteLater();  // its answer, if any, is no longer wanted
    }
    auto* search = new platform::ReverseGeocoder(this);
    connect(search, &platform::ReverseGeocoder::resultReady, this,
            &LocationHelper::onGetReverseGeoCodeResult);
    geoCodeSearch_ = search;
    const auto& info = PostmanImformationHelper::manager();
    const bool sent = search->reverseGeoCode(info.nowLatitude, info.nowLongtitude);
    Log::line(sent ? QStringLiteral("反geo检索发送成功") : QStringLiteral("反geo检索发送失败"));
}

void LocationHelper::onGetReverseGeoCodeResult(platform::ReverseGeocoder*,
                                               const platform::ReverseGeoCodeResult& result,
                                               int errorCode) {
    if (errorCode != platform::kGeoCodeNoError) {
        Log::line(QStringLiteral("抱歉，未找到结果"));
        return;
    }
    // The city places the courier: the log says that it came, not which.
    Log::line(QStringLiteral("反geo检索结果 ") +
              Log::shownField(QStringLiteral("city"), result.addressDetail.city));
    PostmanImformationHelper::manager().homePostmanCity = result.addressDetail.city;
    if (!g_cityAnnounced) {
        g_cityAnnounced = true;
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("stateBJ"));
    }
}

double LocationHelper::metresBetween(double latitude1, double longitude1, double latitude2,
                                     double longitude2) {
    // 0, 0 is where a position that is not known reads (a courier without a fix, an order
    // sent without coordinates): no distance is measured from or to it.
    const auto unknown = [](double latitude, double longitude) {
        return latitude == 0 && longitude == 0;
    };
    if (unknown(latitude1, longitude1) || unknown(latitude2, longitude2))
        return std::numeric_limits<double>::quiet_NaN();
    return platform::geodesicDistanceMetres(latitude1, longitude1, latitude2, longitude2);
}

double LocationHelper::distanceFromCourier(double latitude, double longitude) {
    const auto& info = PostmanImformationHelper::manager();
    return metresBetween(info.nowLatitude, info.nowLongtitude, latitude, longitude);
}
