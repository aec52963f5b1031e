// Route service replies fed to the riding route reader, then to the polyline the map makes
// of a route, as the current-task page does.
#include "platform/map/Polyline.h"
#include "platform/map/RouteReplyParser.h"

using namespace platform::map;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    RidingRouteResult result;
    if (RouteReplyParser::parse(bytes, &result) != kRouteSearchNoError) return 0;
    for (const RidingRouteLine& line : result.routes) {
        QVector<MapPoint> all;
        for (const RidingStep& step : line.steps) {
            all += step.points;
            (void)metersBetweenMapPoints(mapPointForCoordinate(step.entrace),
                                         mapPointForCoordinate(line.terminal.location));
            if (step.direction < 0 || step.direction > 11) __builtin_trap();
        }
        auto polyline = Polyline::polylineWithPoints(all.constData(), int(all.size()));
        if (polyline->pointCount() != all.size()) __builtin_trap();
    }
    return 0;
}
