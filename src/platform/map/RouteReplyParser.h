#pragma once
// Reads the reply of an OSRM route request ("/route/v1/{profile}/..." with steps=true)
// into a riding route result. OSRM gives no instruction text and no direction sector:
// the instruction is written in plain Chinese from the maneuver's type, modifier and road
// name, and the direction is the bearing after the maneuver in 30-degree sectors.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "platform/map/RidingRoute.h"

namespace platform::map {

class RouteReplyParser {
  public:
    // The steps one route may bring: a riding route across a city has tens. Steps past this
    // are left out (with a log line), so what a route adds to the map stays bounded.
    static constexpr int kMaxSteps = 500;

    // The error code of the reply (kRouteSearchNoError when it holds routes, which go into
    // `result`). Anything malformed is kRouteSearchBadReply; a route or step missing a part
    // it cannot do without is left out, and so are the steps after the first kMaxSteps.
    static int parse(const QByteArray& body, RidingRouteResult* result);
    static int parse(const QJsonValue& reply, RidingRouteResult* result);

    // The error code for an OSRM "code" text.
    static int errorForCode(const QString& code);
    // "左转", "直行进入中原路", "到达目的地", ... (exit: the roundabout exit, 0 if none).
    static QString instruction(const QString& type, const QString& modifier,
                               const QString& roadName, int exit = 0);
    // 0..11: the 30-degree sector centred on the bearing (0 for 345..15 degrees).
    static int directionSector(double bearing);
};

}  // namespace platform::map
