/*
 * Answers a riding-route query in the JSON shape of an OSRM route reply, without any road network.
 * It parses two "lon,lat" points, checks the options and lays a grid path: along the start's
 * latitude to the middle longitude, along that longitude, then on to the end. stretch cuts each
 * leg into points about 80 m apart, and each leg becomes a step whose bearing, turn modifier,
 * street name, length and duration come from those points; an arrive step follows. Failures return
 * a 400 body with an OSRM-style code, and status is set through the out parameter.
 */
#include "RidingRoute.h"

#include "Geo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace service::geo {

namespace {

// Durations are distance over this speed, so a 420 m step takes 100 s.
constexpr double kRidingSpeed = 4.2;      // m/s, about 15 km/h
constexpr double kPointSpacing = 80;      // metres between the points of a step's line
constexpr double kLongestRoute = 200000;  // metres; farther apart: "NoRoute"
// Differences below this, about 0.1 m of latitude, count as none, so such a route gets no middle
// corners.
constexpr double kSameSpot = 1e-6;        // degrees

// Streets running east-west and north-south: a turn always leads onto another street.
const char* const kEastWest[] = {"中原路", "建设路", "农业路", "金水路", "黄河路",
                                 "东风路", "北环路", "陇海路", "航海路"};
const char* const kNorthSouth[] = {"嵩山路", "桐柏路",   "大学路", "花园路", "经三路",
                                   "文化路", "紫荆山路", "未来路", "京广路"};

struct Point {
    double lat;
    double lon;
};

// The whole text must be a finite number within ±limit; "", "12.5abc" and "nan" are refused.
std::optional<double> parseNumber(const std::string& text, double limit) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || std::fabs(value) > limit)
        return std::nullopt;
    return value;
}

std::string toJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string refusal(int& status, const char* code, const char* message) {
    status = 400;
    return toJson({{"code", code}, {"message", message}});
}

// Rounds to one decimal: 123.456 gives 123.5.
double round1(double value) { return std::round(value * 10) / 10; }

QString streetFor(const Point& a, const Point& b) {
    // The same street for the same line of the grid, whoever asks.
    const bool eastWest = std::fabs(b.lat - a.lat) < std::fabs(b.lon - a.lon);
    // The street depends on the line's fixed coordinate rounded to a thousandth of a degree, so an
    // east-west line at latitude 34.7501 has key 34750, and 34750 mod 9 picks index 1.
    const long long key = std::llround((eastWest ? a.lat : a.lon) * 1000);
    const auto& names = eastWest ? kEastWest : kNorthSouth;
    // n comes from kEastWest for both lists, which each hold nine names; the double modulo keeps
    // negative keys in 0..8, so -7 gives 2.
    const long long n = sizeof(kEastWest) / sizeof(kEastWest[0]);
    return QString::fromUtf8(names[((key % n) + n) % n]);
}

// A straight stretch as points about kPointSpacing apart, both ends included.
std::vector<Point> stretch(const Point& a, const Point& b) {
    const double length = distanceMetres(a.lat, a.lon, b.lat, b.lon);
    // pieces is ceil(length / 80), at least 1: 250 m gives 4 pieces, or 5 points 62.5 m apart, and
    // a zero-length stretch still gives two equal points.
    const int pieces = std::max(1, int(std::ceil(length / kPointSpacing)));
    std::vector<Point> points;
    for (int i = 0; i <= pieces; ++i) {
        const double t = double(i) / pieces;
        points.push_back({a.lat + (b.lat - a.lat) * t, a.lon + (b.lon - a.lon) * t});
    }
    return points;
}

double lengthOf(const std::vector<Point>& points) {
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += distanceMetres(points[i - 1].lat, points[i - 1].lon, points[i].lat, points[i].lon);
    return total;
}

const char* modifierFor(double before, double after) {
    // Adding 720 keeps the difference positive before fmod: from 350 to 80 gives 90, "right"; from
    // 180 minus 0.5 up to 180 plus 0.5 counts as a U-turn.
    const double turn = std::fmod(after - before + 720.0, 360.0);
    if (turn < 20 || turn > 340) return "straight";
    if (turn < 60) return "slight right";
    if (turn < 135) return "right";
    if (turn < 179.5) return "sharp right";
    if (turn <= 180.5) return "uturn";
    if (turn < 225) return "sharp left";
    if (turn < 300) return "left";
    return "slight left";
}

QJsonArray lonLat(const Point& p) { return QJsonArray{p.lon, p.lat}; }

// GeoJSON gives a LineString of [lon, lat] pairs; otherwise lat and lon are interleaved for
// encodePolyline, one pair per point.
QJsonValue geometryOf(const std::vector<Point>& points, bool geojson) {
    if (geojson) {
        QJsonArray coordinates;
        for (const Point& p : points) coordinates.append(lonLat(p));
        return QJsonObject{{"type", "LineString"}, {"coordinates", coordinates}};
    }
    std::vector<double> latLon;
    for (const Point& p : points) {
        latLon.push_back(p.lat);
        latLon.push_back(p.lon);
    }
    return QString::fromStdString(encodePolyline(latLon.data(), int(points.size())));
}

}  // namespace

// Initial great-circle bearing in degrees clockwise from north, mapped into [0, 360).
double bearingDegrees(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRad = M_PI / 180.0;
    const double phi1 = lat1 * kRad, phi2 = lat2 * kRad, dLon = (lon2 - lon1) * kRad;
    const double y = std::sin(dLon) * std::cos(phi2);
    const double x =
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLon);
    return std::fmod(std::atan2(y, x) / kRad + 360.0, 360.0);
}

std::string ridingRouteReply(const RouteQuery& query, int& status) {
    std::vector<Point> ends;
    std::size_t start = 0;
    const std::string& text = query.coordinates;
    // Splits on ';' into "lon,lat" pairs; a trailing ';' leaves an empty pair, which fails like
    // any malformed one.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        const auto comma = pair.find(',');
        auto lon =
            comma == std::string::npos ? std::nullopt : parseNumber(pair.substr(0, comma), 180);
        auto lat =
            comma == std::string::npos ? std::nullopt : parseNumber(pair.substr(comma + 1), 90);
        if (!lon || !lat)
            return refusal(status, "InvalidQuery", "Query string malformed close to position 0");
        ends.push_back({*lat, *lon});
        start = end + 1;
    }
    // Exactly two points are accepted; more waypoints are refused.
    if (ends.size() != 2)
        return refusal(status, "InvalidQuery", "Query string malformed close to position 0");
    const std::string geometries = query.geometries.empty() ? "polyline" : query.geometries;
    if (geometries != "polyline" && geometries != "geojson")
        return refusal(status, "InvalidOptions", "Geometry type not supported");
    const std::string overview = query.overview.empty() ? "simplified" : query.overview;
    if (overview != "simplified" && overview != "full" && overview != "false")
        return refusal(status, "InvalidOptions", "Overview type not supported");
    if (!query.steps.empty() && query.steps != "true" && query.steps != "false")
        return refusal(status, "InvalidOptions", "Steps must be true or false");
    const Point from = ends[0], to = ends[1];
    // Points more than 200 km apart get NoRoute.
    if (distanceMetres(from.lat, from.lon, to.lat, to.lon) > kLongestRoute)
        return refusal(status, "NoRoute", "Impossible route between points");

    // The corners of the grid path.
    std::vector<Point> corners{from};
    const bool acrossLon = std::fabs(to.lon - from.lon) > kSameSpot;
    const bool acrossLat = std::fabs(to.lat - from.lat) > kSameSpot;
    // Corners are added only when both latitude and longitude change; otherwise the path is one
    // straight leg.
    if (acrossLon && acrossLat) {
        const double middle = from.lon + (to.lon - from.lon) / 2;
        corners.push_back({from.lat, middle});
        corners.push_back({to.lat, middle});
    }
    // The same spot still makes a depart and an arrive step, as OSRM answers it.
    corners.push_back(to);

    const bool geojson = geometries == "geojson";
    QJsonArray steps;
    std::vector<Point> whole{from};
    double totalDistance = 0;
    double previousBearing = 0;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        const std::vector<Point> line = stretch(corners[i], corners[i + 1]);
        // stretch always returns at least two points, so line[1] exists; the step's bearing is
        // that of its first piece.
        const double bearing = bearingDegrees(line[0].lat, line[0].lon, line[1].lat, line[1].lon);
        // Each step's distance is rounded before it is added, so the total is the sum of the
        // distances shown.
        const double distance = round1(lengthOf(line));
        totalDistance += distance;
        QJsonObject maneuver{{"location", lonLat(corners[i])},
                             {"bearing_before", i == 0 ? 0 : std::round(previousBearing)},
                             {"bearing_after", std::round(bearing)}};
        if (i == 0) {
            maneuver.insert("type", "depart");
        } else {
            maneuver.insert("type", "turn");
            maneuver.insert("modifier", modifierFor(previousBearing, bearing));
        }
        const QString name = streetFor(corners[i], corners[i + 1]);
        steps.append(QJsonObject{{"geometry", geometryOf(line, geojson)},
                                 {"maneuver", maneuver},
                                 {"mode", "cycling"},
                                 {"driving_side", "right"},
                                 {"name", name},
                                 {"intersections", QJsonArray{}},
                                 {"weight", round1(distance / kRidingSpeed)},
                                 {"duration", round1(distance / kRidingSpeed)},
                                 {"distance", distance}});
        // Each line's first point repeats the previous line's end, so it is skipped.
        whole.insert(whole.end(), line.begin() + 1, line.end());
        // The bearing with which the rider comes to the next corner.
        const Point& a = line[line.size() - 2];
        const Point& b = line.back();
        // The bearing over the last piece is used for the next turn and for the arrive step; when
        // the two points are the same, atan2 gives 0.
        previousBearing = bearingDegrees(a.lat, a.lon, b.lat, b.lon);
    }
    const QString lastName = corners.size() >= 2
                                 ? streetFor(corners[corners.size() - 2], corners.back())
                                 : streetFor(from, to);
    steps.append(
        QJsonObject{{"geometry", geometryOf({to, to}, geojson)},
                    {"maneuver", QJsonObject{{"location", lonLat(to)},
                                             {"bearing_before", std::round(previousBearing)},
                                             {"bearing_after", 0},
                                             {"type", "arrive"}}},
                    {"mode", "cycling"},
                    {"driving_side", "right"},
                    {"name", lastName},
                    {"intersections", QJsonArray{}},
                    {"weight", 0},
                    {"duration", 0},
                    {"distance", 0}});

    const double duration = round1(totalDistance / kRidingSpeed);
    // Steps are listed only for "true"; an empty or "false" value gives an empty list, while the
    // totals are the same either way.
    const bool withSteps = query.steps == "true";
    QJsonObject leg{{"steps", withSteps ? steps : QJsonArray{}},
                    {"summary", ""},
                    {"weight", duration},
                    {"duration", duration},
                    {"distance", round1(totalDistance)}};
    QJsonObject route{{"legs", QJsonArray{leg}},
                      {"weight_name", "cyclability"},
                      {"weight", duration},
                      {"duration", duration},
                      {"distance", round1(totalDistance)}};
    // An overview of "false" leaves the geometry out entirely.
    if (overview == "full") route.insert("geometry", geometryOf(whole, geojson));
    if (overview == "simplified")
        route.insert(
            "geometry",
            geometryOf(corners.size() > 1 ? corners : std::vector<Point>{from, to}, geojson));
    auto waypoint = [](const Point& p, const QString& name) {
        return QJsonObject{{"hint", ""}, {"distance", 0}, {"name", name}, {"location", lonLat(p)}};
    };
    // Status becomes 200 only on this success path.
    status = 200;
    return toJson({{"code", "Ok"},
                   {"routes", QJsonArray{route}},
                   {"waypoints",
                    QJsonArray{waypoint(from, corners.size() > 1 ? streetFor(corners[0], corners[1])
                                                                 : QString()),
                               waypoint(to, lastName)}}});
}

}  // namespace service::geo
