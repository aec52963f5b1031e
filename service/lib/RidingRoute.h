#pragma once
// Riding routes in OSRM's "/route/v1/bicycle" reply shape, planned on a street grid: the
// rider leaves along the start's parallel, turns onto a meridian halfway across, and turns
// again onto the destination's parallel, so a route has a depart step, up to two turns and
// an arrive step, with true bearings, turn modifiers and street names.
#include <string>

namespace service::geo {

struct RouteQuery {
    std::string coordinates;  // "{lon},{lat};{lon},{lat}"
    std::string geometries;   // "polyline" (default), "geojson"
    std::string overview;     // "simplified" (default), "full", "false"
    std::string steps;        // "true" or "false" (default)
};

// Reply body; status is set to the HTTP status (400 for OSRM's refusals).
std::string ridingRouteReply(const RouteQuery& query, int& status);

// Initial bearing from the first point to the second, degrees 0..360 (0 north, 90 east).
double bearingDegrees(double lat1, double lon1, double lat2, double lon2);

}  // namespace service::geo
