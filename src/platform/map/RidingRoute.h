#pragma once
// A planned riding route as the route search hands it over.

#include <QList>
#include <QString>
#include <QVector>

#include "platform/map/MapGeometry.h"

namespace platform::map {

// A start or end of a route search.
struct PlanNode {
    LocationCoordinate2D pt;
    QString name;
};

struct RidingRoutePlanOption {
    PlanNode from;
    PlanNode to;
};

struct RouteNode {
    LocationCoordinate2D location;
    QString title;
};

struct RidingStep {
    LocationCoordinate2D entrace;  // where the step's maneuver is made
    QString instruction;           // plain Chinese: "右转进入嵩山路", "到达目的地"
    int direction = 0;  // bearing after the maneuver in 30-degree sectors: 0 north, 3 east, ...
    QVector<MapPoint> points;  // the step's line, from its entry point on
    double distance = 0;       // metres
    double duration = 0;       // seconds
    QString roadName;
    QString maneuverType;  // the route service's words: "depart", "turn", "arrive", ...
    QString modifier;      // "left", "slight right", ... (may be empty)
    int bearingAfter = 0;  // degrees, 0..359

    int pointsCount() const { return int(points.size()); }
};

struct RidingRouteLine {
    RouteNode starting;
    RouteNode terminal;
    QList<RidingStep> steps;
    double distance = 0;
    double duration = 0;
};

struct RidingRouteResult {
    QList<RidingRouteLine> routes;
};

// Error codes of a route search: 0 for the service's "Ok"; one code for each refusal the
// OSRM API names; then failures of the network or of the reply itself.
enum RouteSearchError {
    kRouteSearchNoError = 0,
    kRouteSearchInvalidUrl = 1,
    kRouteSearchInvalidService = 2,
    kRouteSearchInvalidVersion = 3,
    kRouteSearchInvalidOptions = 4,
    kRouteSearchInvalidQuery = 5,
    kRouteSearchInvalidValue = 6,
    kRouteSearchNoSegment = 7,
    kRouteSearchTooBig = 8,
    kRouteSearchNoRoute = 9,
    kRouteSearchNotImplemented = 10,
    kRouteSearchDisabledDataset = 11,
    kRouteSearchOtherRefusal = 20,  // a code the API does not name
    kRouteSearchNetworkError = 30,  // no reply at all
    kRouteSearchBadReply = 31,      // not JSON, or JSON that is not a route reply
    kRouteSearchTimeout = 32,       // no answer in time
};

}  // namespace platform::map
