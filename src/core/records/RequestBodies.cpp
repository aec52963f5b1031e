/*
 * Builds the sign-in and position-report bodies with the fixed values each request needs. The
 * constants for the action name, report city code, client type and map type live in the anonymous
 * namespace, and one helper builds the nested position.
 */
#include "core/records/RequestBodies.h"

namespace RequestBodies {

namespace {

const QString kLogin = QStringLiteral("Login");
const QString kReportCityCode = QStringLiteral("0371");
constexpr qint64 kClientType = 2;
constexpr qint64 kMapType = 1;

// Each call creates a new position record, and mapType is always kMapType.
std::shared_ptr<RegisterOutModel> position(double longitude, double latitude,
                                           const QString& cityCode) {
    auto p = std::make_shared<RegisterOutModel>();
    p->longitude = longitude;
    p->latitude = latitude;
    p->cityCode = cityCode;
    p->mapType = kMapType;
    return p;
}

}  // namespace

// dev keeps its default of 0, and the caller's cityCode passes through unchanged, a null text
// included.
RegisterModel smsSignIn(const QString& phone, const QString& code, const QString& cityCode,
                        double longitude, double latitude) {
    RegisterModel body;
    body.action = kLogin;
    auto info = std::make_shared<RegisterInModel>();
    info->phone = phone;
    info->mode = 1;
    info->code = code;
    info->sessionId = QString(QLatin1String(""));  // sent as "", never left out
    info->clientType = kClientType;
    body.loginInfo = info;
    body.position = position(longitude, latitude, cityCode);
    return body;
}

// Unlike smsSignIn, this takes no city code from the caller. Both builders share kLogin,
// kClientType and the position helper.
RegisterModel automaticSignIn(const QString& phone, const QString& sessionId, double longitude,
                              double latitude) {
    RegisterModel body;
    body.action = kLogin;
    body.dev = 1;
    auto info = std::make_shared<RegisterInModel>();
    info->phone = phone;
    info->mode = 2;
    info->sessionId = sessionId;
    info->clientType = kClientType;
    body.loginInfo = info;
    body.position = position(longitude, latitude, kReportCityCode);
    return body;
}

// LocationModel is filled directly rather than through the helper, but it uses the same city code
// and map type constants.
LocationModel positionReport(double longitude, double latitude) {
    LocationModel body;
    body.longitude = longitude;
    body.latitude = latitude;
    body.cityCode = kReportCityCode;
    body.mapType = kMapType;
    return body;
}

}  // namespace RequestBodies
