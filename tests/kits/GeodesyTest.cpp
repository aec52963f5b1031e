/*
 * Checks platform::geodesicDistanceMetres against known distances on the WGS84 ellipsoid, each to
 * its own tolerance in metres. Invalid or non-finite coordinates must give NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/location/Geodesy.h"

namespace {

TEST(Geodesy, KnownDistancesOnTheWgs84Ellipsoid) {
    const struct {
        const char* what;
        double lat1, lon1, lat2, lon2;
        double metres;
        double tolerance;
    } cases[] = {
        {"same point", 34.7466, 113.6253, 34.7466, 113.6253, 0.0, 1e-9},
        {"0.001 deg of latitude at the equator", 0.0, 0.0, 0.001, 0.0, 110.574, 0.001},
        {"0.001 deg of latitude at Zhengzhou", 34.7466, 113.6253, 34.7476, 113.6253, 110.9, 0.1},
        {"one degree along the equator", 0.0, 0.0, 0.0, 1.0, 111319.4908, 0.001},
        {"equator to pole", 0.0, 0.0, 90.0, 0.0, 10001965.7293, 0.001},
        {"pole to pole", 90.0, 0.0, -90.0, 0.0, 20003931.4586, 0.001},
        {"JFK to LHR", 40.6, -73.8, 51.6, -0.5, 5551759.4, 0.1},
        {"nearly antipodal (where Vincenty fails)", 0.0, 0.0, 0.5, 179.5, 19936288.579, 0.001},
        // About the arc of the parallel, N cos(lat) times 0.2 degrees, across the date line.
        {"longitudes wrap", 10.0, 179.9, 10.0, -179.9, 21927.87, 0.01},
    };
    // Each case is checked in both directions, so the distance must not depend on the order of the
    // points.
    for (const auto& c : cases) {
        EXPECT_NEAR(platform::geodesicDistanceMetres(c.lat1, c.lon1, c.lat2, c.lon2), c.metres,
                    c.tolerance)
            << c.what;
        EXPECT_NEAR(platform::geodesicDistanceMetres(c.lat2, c.lon2, c.lat1, c.lon1), c.metres,
                    c.tolerance)
            << c.what << " (reversed)";
    }
}

TEST(Geodesy, InvalidCoordinatesGiveNaN) {
    const double nan = std::nan("");
    const double inf = INFINITY;
    // Latitudes beyond ±90, a NaN or an infinite coordinate all give NaN rather than a distance.
    EXPECT_TRUE(std::isnan(platform::geodesicDistanceMetres(90.5, 0, 0, 0)));
    EXPECT_TRUE(std::isnan(platform::geodesicDistanceMetres(0, 0, -91, 0)));
    EXPECT_TRUE(std::isnan(platform::geodesicDistanceMetres(nan, 0, 0, 0)));
    EXPECT_TRUE(std::isnan(platform::geodesicDistanceMetres(0, inf, 0, 0)));
}

}  // namespace
