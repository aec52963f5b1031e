/*
 * Resolves a coordinate to a place through one HTTP GET at a time. reverseGeoCode checks the point
 * and the geocoderBase setting, sets searching_, and sends the request through the RequestManager
 * it owns as a child. Whichever callback runs clears searching_ and emits resultReady with the
 * queried point, filled in by parseReply when a reply arrives. parseReply and cityOf are static,
 * so they also work on a stored reply.
 */
#include "platform/location/ReverseGeocoder.h"

#include <QJsonValue>
#include <QUrl>

#include "platform/location/LocationSource.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"

namespace platform {

namespace {

QString text(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    // Values that are not strings (numbers, null, missing) read as empty, so firstOf moves on to
    // the next key.
    return value.isString() ? value.toString().trimmed() : QString();
}

QString firstOf(const QJsonObject& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QString value = text(object, key);
        if (!value.isEmpty()) return value;
    }
    return QString();
}

}  // namespace

ReverseGeocoder::ReverseGeocoder(QObject* parent)
    : QObject(parent), requests_(new RequestManager(this)) {}

QString ReverseGeocoder::cityOf(const QJsonObject& address) {
    return firstOf(address, {"city", "town", "municipality", "county", "state_district", "state"});
}

ReverseGeoCodeError ReverseGeocoder::parseReply(const QJsonValue& reply,
                                                ReverseGeoCodeResult* result) {
    if (!reply.isObject()) return kGeoCodeBadReply;
    const QJsonObject object = reply.toObject();
    // A reply with an "error" member counts as no place at this point, not as a malformed reply.
    if (object.contains("error")) return kGeoCodeNotFound;
    if (!object.value("address").isObject()) return kGeoCodeBadReply;
    const QJsonObject address = object.value("address").toObject();
    result->address = text(object, "display_name");
    result->addressDetail.city = cityOf(address);
    result->addressDetail.province = text(address, "state");
    result->addressDetail.district = firstOf(address, {"city_district", "county", "district"});
    result->addressDetail.country = text(address, "country");
    result->addressDetail.countryCode = text(address, "country_code");
    // The fields are filled before the city check, so a not-found result can still carry a display
    // name and a country.
    return result->addressDetail.city.isEmpty() ? kGeoCodeNotFound : kGeoCodeNoError;
}

bool ReverseGeocoder::reverseGeoCode(double latitude, double longitude) {
    LocationFix point;
    point.latitude = latitude;
    point.longitude = longitude;
    if (searching_ || !point.isValid()) return false;
    const QString base = Settings::shared().geocoderBase();
    const QUrl baseUrl(base);
    // Example: "example.org" has no scheme and no host, so it is refused before any request is
    // sent.
    if (!baseUrl.isValid() || baseUrl.host().isEmpty() ||
        (baseUrl.scheme() != "http" && baseUrl.scheme() != "https")) {
        Log::line(QStringLiteral("geocoder: unusable base \"%1\"").arg(base));
        return false;
    }
    // Coordinates are written with seven decimals, so 34.7466 becomes 34.7466000.
    const QString url = QStringLiteral("%1/reverse?format=jsonv2&lat=%2&lon=%3")
                            .arg(base, urlValue(QString::number(latitude, 'f', 7)),
                                 urlValue(QString::number(longitude, 'f', 7)));
    searching_ = true;
    ReverseGeoCodeResult query;
    query.latitude = latitude;
    query.longitude = longitude;
    requests_->GET(
        url,
        [this, query](const QJsonValue& reply) {
            searching_ = false;
            // Starting from the query keeps the point in the result even when parsing finds
            // nothing.
            ReverseGeoCodeResult result = query;
            const ReverseGeoCodeError error = parseReply(reply, &result);
            if (error == kGeoCodeBadReply)
                Log::line(QStringLiteral("geocoder: reply is not a place"));
            emit resultReady(this, result, error);
        },
        [this, query](const NetError&) {
            searching_ = false;
            emit resultReady(this, query, kGeoCodeNetworkError);
        });
    return true;
}

}  // namespace platform
