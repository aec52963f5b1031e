/*
 * Turns an OSRM route reply into a RidingRouteResult. parse checks the JSON and maps the code text
 * through errorForCode, then flattens each route's legs into steps with readStep. readStep reads
 * coordinates and geometry and fills the derived fields through directionSector and instruction.
 * Geometry arrives either as an encoded polyline string or as a GeoJSON coordinate array, and both
 * become map points. Each route's start and end come from the waypoints when present, and
 * otherwise from its steps or overview line.
 */
#include "platform/map/RouteReplyParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace platform::map {

namespace {

// The Chinese literals in this file are UTF-8 source text, so each one is converted with fromUtf8.
QString u(const char* text) { return QString::fromUtf8(text); }

// OSRM orders a pair as [longitude, latitude]. Both must be finite numbers within range; otherwise
// this returns false and leaves *out untouched.
bool readCoordinate(const QJsonValue& value, LocationCoordinate2D* out) {
    const QJsonArray pair = value.toArray();
    if (pair.size() < 2 || !pair[0].isDouble() || !pair[1].isDouble()) return false;
    const double lon = pair[0].toDouble(), lat = pair[1].toDouble();
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
        return false;
    *out = LocationCoordinate2D{lat, lon};
    return true;
}

// Google's encoded polyline (OSRM's "polyline" geometry, precision 5).
bool decodePolyline(const QByteArray& text, QVector<MapPoint>* out) {
    // Each value is a zigzag-encoded delta from the previous point, packed into 5-bit groups
    // offset by 63, with 0x20 as the continuation flag. lat and lon accumulate across all points.
    long long lat = 0, lon = 0;
    int i = 0;
    const int n = int(text.size());
    auto next = [&](long long* value) {
        long long result = 0;
        int shift = 0;
        while (true) {
            // Running out of text in the middle of a value fails. So does a run of continuation
            // groups long enough to shift past 60 bits, before the 64-bit value could overflow.
            if (i >= n || shift > 60) return false;
            const int b = int(uchar(text[i++])) - 63;
            // Only characters from 63 to 126 belong to the alphabet.
            if (b < 0 || b > 63) return false;
            result |= (long long)(b & 0x1f) << shift;
            shift += 5;
            if (b < 0x20) break;
        }
        *value += (result & 1) ? ~(result >> 1) : (result >> 1);
        return true;
    };
    while (i < n) {
        if (!next(&lat) || !next(&lon)) return false;
        // Values are degrees times 1e5, so an accumulated 3850000 becomes 38.5.
        const LocationCoordinate2D c{lat / 1e5, lon / 1e5};
        if (std::fabs(c.latitude) > 90 || std::fabs(c.longitude) > 180) return false;
        out->append(mapPointForCoordinate(c));
    }
    return true;
}

// A missing or non-array "coordinates" yields no points and still returns true.
bool readGeometry(const QJsonValue& geometry, QVector<MapPoint>* out) {
    if (geometry.isString()) return decodePolyline(geometry.toString().toLatin1(), out);
    const QJsonArray coordinates = geometry.toObject().value("coordinates").toArray();
    out->reserve(coordinates.size());
    for (const QJsonValue& point : coordinates) {
        LocationCoordinate2D c;
        if (!readCoordinate(point, &c)) return false;
        out->append(mapPointForCoordinate(c));
    }
    return true;
}

// A missing, non-numeric or non-finite value reads as 0.
double number(const QJsonObject& object, const char* key) {
    const double value = object.value(QLatin1String(key)).toDouble();
    return std::isfinite(value) ? value : 0;
}

// A step needs a readable maneuver location and geometry; every other field falls back to empty or
// 0 when absent.
bool readStep(const QJsonObject& step, RidingStep* out) {
    const QJsonObject maneuver = step.value("maneuver").toObject();
    if (!readCoordinate(maneuver.value("location"), &out->entrace)) return false;
    if (!readGeometry(step.value("geometry"), &out->points)) return false;
    out->maneuverType = maneuver.value("type").toString();
    out->modifier = maneuver.value("modifier").toString();
    out->roadName = step.value("name").toString();
    out->distance = number(step, "distance");
    out->duration = number(step, "duration");
    const double bearing = number(maneuver, "bearing_after");
    // The bearing is rounded, then wrapped into 0..359. For example, -10.4 rounds to -10, fmod
    // gives -10, adding 360 gives 350, and the final fmod keeps 350; a bearing of 360 becomes 0.
    out->bearingAfter = int(std::fmod(std::fmod(std::round(bearing), 360.0) + 360.0, 360.0));
    out->direction = RouteReplyParser::directionSector(bearing);
    out->instruction = RouteReplyParser::instruction(out->maneuverType, out->modifier,
                                                     out->roadName, maneuver.value("exit").toInt());
    return true;
}

}  // namespace

// A linear search over the twelve named codes, matched exactly and case-sensitively; any other
// text gives kRouteSearchOtherRefusal.
int RouteReplyParser::errorForCode(const QString& code) {
    static const struct {
        const char* code;
        int error;
    } kCodes[] = {
        {"Ok", kRouteSearchNoError},
        {"InvalidUrl", kRouteSearchInvalidUrl},
        {"InvalidService", kRouteSearchInvalidService},
        {"InvalidVersion", kRouteSearchInvalidVersion},
        {"InvalidOptions", kRouteSearchInvalidOptions},
        {"InvalidQuery", kRouteSearchInvalidQuery},
        {"InvalidValue", kRouteSearchInvalidValue},
        {"NoSegment", kRouteSearchNoSegment},
        {"TooBig", kRouteSearchTooBig},
        {"NoRoute", kRouteSearchNoRoute},
        {"NotImplemented", kRouteSearchNotImplemented},
        {"DisabledDataset", kRouteSearchDisabledDataset},
    };
    for (const auto& entry : kCodes)
        if (code == QLatin1String(entry.code)) return entry.error;
    return kRouteSearchOtherRefusal;
}

int RouteReplyParser::directionSector(double bearing) {
    if (!std::isfinite(bearing)) return 0;
    // Adding 15 moves the sector edges so that each sector is centred on a multiple of 30. Bearing
    // 350 gives (350 + 360 + 15) mod 360 = 5, sector 0; bearing 100 gives 115, sector 3; bearing
    // -20 gives 355, sector 11.
    const double b = std::fmod(std::fmod(bearing, 360.0) + 360.0 + 15.0, 360.0);
    return std::clamp(int(b / 30.0), 0, 11);
}

QString RouteReplyParser::instruction(const QString& type, const QString& modifier,
                                      const QString& roadName, int exit) {
    // These are substring tests, so "sharp left" and "slight left" also count as left for forks
    // and merges.
    const bool left = modifier.contains(QLatin1String("left"));
    const bool right = modifier.contains(QLatin1String("right"));
    QString turn;
    // Any modifier not listed here, "straight" included, falls through to the straight-ahead text.
    if (modifier == QLatin1String("uturn"))
        turn = u("掉头");
    else if (modifier == QLatin1String("sharp left"))
        turn = u("向左后方转");
    else if (modifier == QLatin1String("left"))
        turn = u("左转");
    else if (modifier == QLatin1String("slight left"))
        turn = u("向左前方行驶");
    else if (modifier == QLatin1String("sharp right"))
        turn = u("向右后方转");
    else if (modifier == QLatin1String("right"))
        turn = u("右转");
    else if (modifier == QLatin1String("slight right"))
        turn = u("向右前方行驶");
    else
        turn = u("直行");
    // onto is empty for an unnamed road, so those instructions end with the turn.
    const QString onto = roadName.isEmpty() ? QString() : u("进入") + roadName;

    // turn and onto are built before the type checks so that every branch can use them; arrive and
    // depart ignore the modifier.
    if (type == QLatin1String("arrive")) return u("到达目的地");
    if (type == QLatin1String("depart"))
        return roadName.isEmpty() ? u("出发") : u("出发，沿") + roadName + u("骑行");
    // For "continue", the plain straight-ahead text becomes its continue-straight form, while a
    // real turn keeps its turn text.
    if (type == QLatin1String("continue"))
        return (turn == u("直行") ? u("继续直行") : turn) +
               (roadName.isEmpty() ? QString() : u("，沿") + roadName + u("骑行"));
    if (type == QLatin1String("end of road")) return u("在道路尽头") + turn + onto;
    if (type == QLatin1String("fork"))
        return (left ? u("在岔路口靠左") : right ? u("在岔路口靠右") : u("在岔路口直行")) + onto;
    if (type == QLatin1String("merge"))
        return (left ? u("向左并入") : right ? u("向右并入") : u("并入")) + roadName;
    if (type == QLatin1String("on ramp")) return u("进入匝道");
    if (type == QLatin1String("off ramp")) return u("驶出匝道") + onto;
    if (type == QLatin1String("roundabout") || type == QLatin1String("rotary")) {
        // An exit count outside 1..99, the default 0 included, leaves out the exit number.
        if (exit > 0 && exit < 100)
            return u("进入环岛，从第") + QString::number(exit) + u("个出口离开") + onto;
        return u("进入环岛") + onto;
    }
    if (type == QLatin1String("roundabout turn")) return u("在环岛") + turn + onto;
    if (type == QLatin1String("exit roundabout") || type == QLatin1String("exit rotary"))
        return u("驶出环岛") + onto;
    // "turn", "new name", "use lane", "notification" and types added later.
    return turn + onto;
}

// Only a JSON object passes. A syntax error or a top-level array is kRouteSearchBadReply, and
// result is not touched.
int RouteReplyParser::parse(const QByteArray& body, RidingRouteResult* result) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return kRouteSearchBadReply;
    return parse(QJsonValue(doc.object()), result);
}

// Every error return happens before result is assigned, so result keeps its old contents on
// failure.
int RouteReplyParser::parse(const QJsonValue& reply, RidingRouteResult* result) {
    if (!reply.isObject()) return kRouteSearchBadReply;
    const QJsonObject object = reply.toObject();
    const QJsonValue code = object.value("code");
    if (!code.isString()) return kRouteSearchBadReply;
    const int error = errorForCode(code.toString());
    if (error != kRouteSearchNoError) return error;
    if (!object.value("routes").isArray()) return kRouteSearchBadReply;

    // Readable first and last waypoint locations become the ends of every route. The end is taken
    // only when there are at least two waypoints, so a lone waypoint supplies just the start.
    const QJsonArray waypoints = object.value("waypoints").toArray();
    LocationCoordinate2D first, last;
    const bool haveFirst = !waypoints.isEmpty() &&
                           readCoordinate(waypoints.first().toObject().value("location"), &first);
    const bool haveLast = waypoints.size() >= 2 &&
                          readCoordinate(waypoints.last().toObject().value("location"), &last);

    RidingRouteResult out;
    // Each entry of "routes" appends one line; an entry that is not an object reads as empty and
    // gives zero distance and duration.
    for (const QJsonValue& routeValue : object.value("routes").toArray()) {
        const QJsonObject route = routeValue.toObject();
        RidingRouteLine line;
        line.distance = number(route, "distance");
        line.duration = number(route, "duration");
        // offered counts every step of every leg, kept or not, so the log line reports the full
        // number the route brought.
        qsizetype offered = 0;
        for (const QJsonValue& leg : route.value("legs").toArray()) {
            const QJsonArray steps = leg.toObject().value("steps").toArray();
            offered += steps.size();
            for (const QJsonValue& stepValue : steps) {
                // break leaves only this leg's loop, so later legs still add to offered but keep
                // no steps.
                if (line.steps.size() >= kMaxSteps) break;
                RidingStep step;
                // A step that fails readStep is dropped without a log line, so fewer steps than
                // offered may be kept.
                if (readStep(stepValue.toObject(), &step)) line.steps.append(step);
            }
        }
        if (offered > kMaxSteps)
            Log::line(QStringLiteral("route search: a route of %1 steps, only the first %2 kept")
                          .arg(offered)
                          .arg(kMaxSteps));
        QVector<MapPoint> overview;
        // The return value is ignored; this geometry serves only as a fallback for the route's
        // ends.
        readGeometry(route.value("geometry"), &overview);
        // Each end is chosen in order: the waypoint, then the first or last kept step's maneuver
        // location, then the end of the overview line, then a default coordinate.
        auto endOf = [&](bool start) -> LocationCoordinate2D {
            if (start && haveFirst) return first;
            if (!start && haveLast) return last;
            if (!line.steps.isEmpty())
                return start ? line.steps.first().entrace : line.steps.last().entrace;
            if (!overview.isEmpty())
                return coordinateForMapPoint(start ? overview.first() : overview.last());
            return LocationCoordinate2D{};
        };
        line.starting.location = endOf(true);
        line.terminal.location = endOf(false);
        out.routes.append(line);
    }
    *result = out;
    return kRouteSearchNoError;
}

}  // namespace platform::map
