#pragma once
// Reverse geocoding (Nominatim "/reverse?format=jsonv2" replies) from a small table of
// Chinese cities, distances and the encoded polyline (riding routes: RidingRoute.h).
#include <optional>
#include <string>

namespace service::geo {

struct City {
    const char* name;      // "郑州市"
    const char* province;  // "河南省"
    const char* iso;       // "CN-HA"
    const char* zone;      // district code of the city, "410100"
    double latitude;
    double longitude;
};

// The nearest city of the table within 100 km, or nothing.
std::optional<City> nearestCity(double latitude, double longitude);

// Great-circle distance in metres.
double distanceMetres(double lat1, double lon1, double lat2, double lon2);

// Reply body of a reverse geocoding request; status is set to the HTTP status.
std::string reverseReply(const std::string& lat, const std::string& lon, int& status);

// Google's encoded polyline at precision 5 (OSRM's default geometry).
std::string encodePolyline(const double* latLon, int points);

}  // namespace service::geo
