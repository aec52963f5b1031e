// Web Mercator map points: known values, the exact inverse, and metres between map points.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/location/Geodesy.h"
#include "platform/map/MapGeometry.h"

using namespace platform::map;

TEST(MapGeometry, KnownPointsOfThePlane) {
    const struct {
        double lat, lon, x, y;
    } cases[] = {
        {0, 0, kMapWorldSize / 2, kMapWorldSize / 2},
        {0, -180, 0, kMapWorldSize / 2},
        {0, 180, kMapWorldSize, kMapWorldSize / 2},
        {kMaxMercatorLatitude, 0, kMapWorldSize / 2, 0},
        {-kMaxMercatorLatitude, 90, kMapWorldSize * 0.75, kMapWorldSize},
        // Beyond the plane's edge a latitude is clamped to it.
        {89.9, 0, kMapWorldSize / 2, 0},
        {-90, 0, kMapWorldSize / 2, kMapWorldSize},
    };
    for (const auto& c : cases) {
        const MapPoint p = mapPointForCoordinate(LocationCoordinate2DMake(c.lat, c.lon));
        EXPECT_NEAR(p.x, c.x, 1e-6) << c.lat << "," << c.lon;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.lat << "," << c.lon;
    }
    // The tile of Zhengzhou at zoom 15, as every XYZ server numbers it: x 26726, y 13007.
    const MapPoint zz = mapPointForCoordinate({34.7466, 113.6253});
    const double tile = kMapWorldSize / (1 << 15);
    EXPECT_EQ(int(zz.x / tile), 26726);
    EXPECT_EQ(int(zz.y / tile), 13007);
}

TEST(MapGeometry, InverseIsExactAcrossTheWorld) {
    for (double lat = -85; lat <= 85; lat += 8.5) {
        for (double lon = -179.5; lon <= 180; lon += 17.9) {
            const LocationCoordinate2D back =
                coordinateForMapPoint(mapPointForCoordinate({lat, lon}));
            EXPECT_NEAR(back.latitude, lat, 1e-9) << lat << "," << lon;
            EXPECT_NEAR(back.longitude, lon, 1e-9) << lat << "," << lon;
        }
    }
    // And the other way round, down to a fraction of a map point.
    const MapPoint p{219912345.25, 107123456.75};
    const MapPoint again = mapPointForCoordinate(coordinateForMapPoint(p));
    EXPECT_NEAR(again.x, p.x, 1e-4);
    EXPECT_NEAR(again.y, p.y, 1e-4);
}

TEST(MapGeometry, MetresBetweenMapPointsAreTheGeodesic) {
    const struct {
        double lat1, lon1, lat2, lon2;
    } cases[] = {
        {34.7466, 113.6253, 34.7493, 113.6253},  // about 300 m north
        {34.74, 113.62, 34.75, 113.63},
        {39.9042, 116.4074, 31.2304, 121.4737},  // Beijing to Shanghai
        {60, 10, 60, 10},
    };
    for (const auto& c : cases) {
        const double metres = metersBetweenMapPoints(mapPointForCoordinate({c.lat1, c.lon1}),
                                                     mapPointForCoordinate({c.lat2, c.lon2}));
        EXPECT_NEAR(metres, platform::geodesicDistanceMetres(c.lat1, c.lon1, c.lat2, c.lon2), 1e-3);
    }
    // Not the Mercator plane's own (stretched) distance: 300 m at 60 degrees north is 300 m.
    const MapPoint a = mapPointForCoordinate({60, 10});
    const MapPoint b = mapPointForCoordinate({60 + 300 / 111412.0, 10});
    EXPECT_NEAR(metersBetweenMapPoints(a, b), 300, 0.5);
    EXPECT_TRUE(std::isnan(metersBetweenMapPoints(a, MapPoint{0, -1})));
    EXPECT_TRUE(std::isnan(metersBetweenMapPoints(a, MapPoint{NAN, 0})));
}

TEST(MapGeometry, ViewportConvertsBothWays) {
    MapViewport v;
    v.center = mapPointForCoordinate({34.7466, 113.6253});
    v.size = QSizeF(375, 230);
    v.zoomLevel = 14.5;
    EXPECT_DOUBLE_EQ(v.scale(), std::exp2(-5.5));
    EXPECT_EQ(v.toView(v.center), QPointF(187.5, 115));
    const QPointF corner(10, 220);
    const QPointF again = v.toView(v.toMap(corner));
    EXPECT_NEAR(again.x(), corner.x(), 1e-6);
    EXPECT_NEAR(again.y(), corner.y(), 1e-6);
    // One zoom level doubles distances on screen.
    MapViewport closer = v;
    closer.zoomLevel = 15.5;
    const MapPoint east{v.center.x + 1000, v.center.y};
    EXPECT_NEAR(closer.toView(east).x() - 187.5, 2 * (v.toView(east).x() - 187.5), 1e-9);
}
