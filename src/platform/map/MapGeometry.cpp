/*
 * Projects coordinates onto the map-point plane and back, measures distance by turning map points
 * back into coordinates first, bounds point sets, and maps between map points and view points. The
 * viewport scale is a power of two of the zoom level, so toView and toMap undo each other.
 */
#include "platform/map/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/location/Geodesy.h"

namespace platform::map {

MapPoint mapPointForCoordinate(LocationCoordinate2D coordinate) {
    // Clamping keeps tan finite; at the clamp latitude asinh(tan(phi)) is ±π, giving y = 0 or
    // kMapWorldSize.
    const double latitude =
        std::clamp(coordinate.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    const double phi = latitude * M_PI / 180.0;
    const double x = (coordinate.longitude + 180.0) / 360.0 * kMapWorldSize;
    // Example: latitude 0, longitude 90 gives x = 270/360 · 268435456 = 201326592 and y =
    // 134217728, half the world.
    const double y = (1.0 - std::asinh(std::tan(phi)) / M_PI) / 2.0 * kMapWorldSize;
    return MapPoint{x, y};
}

LocationCoordinate2D coordinateForMapPoint(MapPoint point) {
    const double longitude = point.x / kMapWorldSize * 360.0 - 180.0;
    const double latitude =
        std::atan(std::sinh(M_PI * (1.0 - 2.0 * point.y / kMapWorldSize))) * 180.0 / M_PI;
    return LocationCoordinate2D{latitude, longitude};
}

double metersBetweenMapPoints(MapPoint a, MapPoint b) {
    auto inside = [](MapPoint p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && p.y >= 0 && p.y <= kMapWorldSize;
    };
    if (!inside(a) || !inside(b)) return std::numeric_limits<double>::quiet_NaN();
    const LocationCoordinate2D ca = coordinateForMapPoint(a), cb = coordinateForMapPoint(b);
    return geodesicDistanceMetres(ca.latitude, ca.longitude, cb.latitude, cb.longitude);
}

MapRect boundingMapRect(const MapPoint* points, int count) {
    // Null or non-positive count gives a zero rectangle; points (1,5) and (4,2) give origin (1,2),
    // 3 wide and 3 high.
    if (!points || count <= 0) return MapRect{};
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return MapRect{MapPoint{minX, minY}, maxX - minX, maxY - minY};
}

// Zoom 20 gives 1; zoom 0 gives 2^-20, so the whole world is 256 view points across.
double MapViewport::scale() const { return std::exp2(zoomLevel - 20.0); }

QPointF MapViewport::toView(MapPoint point) const {
    const double s = scale();
    return QPointF((point.x - center.x) * s + size.width() / 2.0,
                   (point.y - center.y) * s + size.height() / 2.0);
}

MapPoint MapViewport::toMap(QPointF viewPoint) const {
    const double s = scale();
    return MapPoint{center.x + (viewPoint.x() - size.width() / 2.0) / s,
                    center.y + (viewPoint.y() - size.height() / 2.0) / s};
}

}  // namespace platform::map
