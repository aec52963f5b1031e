#pragma once
// Coordinates and map points. Map points are the map's projected plane: Web Mercator
// (EPSG:3857, the projection of every XYZ tile server) scaled so that the whole world is
// kMapWorldSize points wide and high, x growing east from the antimeridian and y growing
// south from the northern edge (latitude 85.0511...). coordinateForMapPoint is the exact
// inverse of mapPointForCoordinate; the metres between two map points are the WGS-84
// geodesic between their coordinates.

#include <QPointF>
#include <QSizeF>

namespace platform::map {

struct LocationCoordinate2D {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

inline LocationCoordinate2D LocationCoordinate2DMake(double latitude, double longitude) {
    return LocationCoordinate2D{latitude, longitude};
}

struct MapPoint {
    double x = 0;
    double y = 0;
};

struct MapRect {
    MapPoint origin;
    double width = 0;
    double height = 0;
    bool isNull() const { return width <= 0 && height <= 0; }
};

// 256 * 2^20: one map point is one pixel of a 256-pixel tile at zoom level 20.
constexpr double kMapWorldSize = 268435456.0;
// The Mercator plane ends here; coordinates further north or south are clamped to it.
constexpr double kMaxMercatorLatitude = 85.05112877980659;

MapPoint mapPointForCoordinate(LocationCoordinate2D coordinate);
LocationCoordinate2D coordinateForMapPoint(MapPoint point);
// NaN when a point lies outside the world.
double metersBetweenMapPoints(MapPoint a, MapPoint b);

// The smallest rectangle holding the points (a null rectangle for none).
MapRect boundingMapRect(const MapPoint* points, int count);

// What part of the plane a view shows: its centre, its size in view points and the
// zoom level (fractional). One map point is 2^(zoom - 20) view points.
struct MapViewport {
    MapPoint center;
    QSizeF size;
    double zoomLevel = 0;

    double scale() const;  // view points per map point
    QPointF toView(MapPoint point) const;
    MapPoint toMap(QPointF viewPoint) const;
};

}  // namespace platform::map
