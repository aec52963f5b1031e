/*
 * Builds a riding route request from two points and reports the result to a delegate. requestUrl
 * checks both points and the route base setting, then puts only locally formatted coordinates into
 * the path. ridingSearch refuses while searching_ is set, sets it, and hands success and failure
 * routines to the RequestManager made in the constructor. Both routines end in deliver, which
 * clears searching_ before calling the delegate, so the delegate may start the next search from
 * inside its callback.
 */
#include "platform/map/RouteSearch.h"

#include <QUrl>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/map/RouteReplyParser.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"

namespace platform::map {

namespace {

// NaN and infinities fail isfinite, so only finite values within ±90 latitude and ±180 longitude
// pass.
bool isPlace(LocationCoordinate2D c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90 &&
           std::fabs(c.longitude) <= 180;
}

// Longitude comes first, as the route path expects, with six decimals: latitude 48.1, longitude
// 11.5 gives "11.500000,48.100000".
QString lonLat(LocationCoordinate2D c) {
    return QString::number(c.longitude, 'f', 6) + QLatin1Char(',') +
           QString::number(c.latitude, 'f', 6);
}

}  // namespace

RouteSearch::RouteSearch(QObject* parent) : QObject(parent), requests_(new RequestManager(this)) {
    requests_->setTimeoutMs(kTimeoutMs);
    requests_->setMaxReplyBytes(kMaxReplyBytes);
}

RouteSearch::~RouteSearch() = default;

QString RouteSearch::requestUrl(const RidingRoutePlanOption& option) {
    // An empty URL makes ridingSearch log and refuse without sending anything.
    if (!isPlace(option.from.pt) || !isPlace(option.to.pt)) return QString();
    const QString base = Settings::shared().routeBase();
    const QUrl baseUrl(base);
    if (!baseUrl.isValid() || baseUrl.host().isEmpty() ||
        (baseUrl.scheme() != QLatin1String("http") && baseUrl.scheme() != QLatin1String("https")))
        return QString();
    // Only numbers formatted here go into the path.
    return base + QStringLiteral("/route/v1/bicycle/") + lonLat(option.from.pt) + QLatin1Char(';') +
           lonLat(option.to.pt) + QStringLiteral("?steps=true&geometries=geojson&overview=full");
}

bool RouteSearch::ridingSearch(const RidingRoutePlanOption& option) {
    if (searching_) return false;
    const QString url = requestUrl(option);
    if (url.isEmpty()) {
        Log::line(QStringLiteral("route search: cannot ask \"%1\" for these points")
                      .arg(Settings::shared().routeBase()));
        return false;
    }
    // Set before the request goes out, so any further call is refused until deliver clears it.
    searching_ = true;
    requests_->GET(
        url,
        [this](const QJsonValue& reply) {
            RidingRouteResult result;
            const int error = RouteReplyParser::parse(reply, &result);
            // On any parse error the partly filled result is swapped for an empty one, so the
            // delegate never sees half a route.
            deliver(error == kRouteSearchNoError ? result : RidingRouteResult{}, error);
        },
        [this](const NetError& failure) {
            int error = kRouteSearchNetworkError;
            RidingRouteResult result;
            // A timeout is checked first; a failure with status 0 that did not time out stays a
            // network error.
            if (failure.timedOut) {
                error = kRouteSearchTimeout;
            } else if (failure.httpStatus != 0) {
                // The service's refusals come as JSON with a code and a 4xx status; a route
                // under another content type is still a route.
                error = RouteReplyParser::parse(failure.body, &result);
                // A body that parses as a route under a non-2xx status still ends as
                // kRouteSearchBadReply.
                const bool success = failure.httpStatus >= 200 && failure.httpStatus < 300;
                if (error == kRouteSearchNoError && !success) error = kRouteSearchBadReply;
            }
            deliver(error == kRouteSearchNoError ? result : RidingRouteResult{}, error);
        });
    return true;
}

void RouteSearch::deliver(const RidingRouteResult& result, int error) {
    searching_ = false;
    Log::line(QStringLiteral("route search: result %1, %2 route(s)")
                  .arg(error)
                  .arg(result.routes.size()));
    if (delegate_) delegate_->onGetRidingRouteResult(this, result, error);
}

}  // namespace platform::map
