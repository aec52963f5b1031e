// The map-point distance: metres on the WGS-84 ellipsoid between the courier and a point.

#include <cmath>

#include "LocationTestSupport.h"
#include "core/PostmanImformationHelper.h"
#include "platform/location/Geodesy.h"

TEST(MapPointDistance, MatchesReferenceValues) {
    // dms: degrees, minutes, seconds.
    auto dms = [](double d, double m, double s) {
        // For a negative degree value the minutes and seconds are subtracted. dms(-37, 57, 0)
        // gives -37.95, not -36.05.
        return d < 0 ? d - m / 60 - s / 3600 : d + m / 60 + s / 3600;
    };
    const struct {
        const char* name;
        Point from, to;
        double metres, tolerance;
    } cases[] = {
        {"the same point", kZhengzhou, kZhengzhou, 0, 0},
        {"0.001 degrees of latitude at Zhengzhou",
         kZhengzhou,
         {kZhengzhou.lat + 0.001, kZhengzhou.lon},
         111,
         0.5},
        {"one degree of longitude on the equator (a * pi / 180)",
         {0, 0},
         {0, 1},
         111319.491,
         0.001},
        {"equator to pole (WGS-84 quarter meridian)", {0, 0}, {90, 0}, 10001965.729, 0.001},
        {"Flinders Peak to Buninyong (Vincenty 1975)",
         {dms(-37, 57, 3.72030), dms(144, 25, 29.52440)},
         {dms(-37, 39, 10.15610), dms(143, 55, 35.38390)},
         54972.271,
         0.001},
        {"Zhengzhou to Beijing", kZhengzhou, kBeijing, 623168, 1000},
        {"across the date line", {0, 179.9995}, {0, -179.9995}, 111.319, 0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        using platform::geodesicDistanceMetres;
        // Each case is measured in both directions against the same expected metres and tolerance.
        EXPECT_NEAR(geodesicDistanceMetres(c.from.lat, c.from.lon, c.to.lat, c.to.lon), c.metres,
                    c.tolerance);
        // Symmetric.
        EXPECT_NEAR(geodesicDistanceMetres(c.to.lat, c.to.lon, c.from.lat, c.from.lon), c.metres,
                    c.tolerance);
        // The app's distance is the same wherever both positions are known (not 0, 0).
        const bool known = (c.from.lat != 0 || c.from.lon != 0) && (c.to.lat != 0 || c.to.lon != 0);
        // Only the two cases starting at 0, 0 are skipped here. The app's helper treats 0, 0 as an
        // unknown position, as the last test shows.
        if (known)
            EXPECT_NEAR(LocationHelper::metresBetween(c.from.lat, c.from.lon, c.to.lat, c.to.lon),
                        c.metres, c.tolerance);
    }
}

// An out-of-range latitude, a NaN, or an infinite longitude each yield NaN rather than a distance.
TEST(MapPointDistance, InvalidCoordinatesGiveNaN) {
    EXPECT_TRUE(std::isnan(LocationHelper::metresBetween(91, 0, 0, 0)));
    EXPECT_TRUE(std::isnan(LocationHelper::metresBetween(0, 0, std::nan(""), 0)));
    EXPECT_TRUE(std::isnan(LocationHelper::metresBetween(0, INFINITY, 0, 0)));
}

TEST(MapPointDistance, MeasuresFromTheCourierPosition) {
    // The courier's position starts from the holder's reset state, and the next two lines set it.
    PostmanImformationHelper::resetForTests();
    auto& info = PostmanImformationHelper::manager();
    info.nowLatitude = kZhengzhou.lat;
    info.nowLongtitude = kZhengzhou.lon;
    // The pick-up point is placed each given distance away on a 45 degree bearing. The helper must
    // measure it back to within a micrometre, including values just either side of 300 m.
    for (double metres : {0.0, 299.5, 300.5, 5000.0}) {
        const Point pickUp = moved(kZhengzhou, metres, 45);
        EXPECT_NEAR(LocationHelper::distanceFromCourier(pickUp.lat, pickUp.lon), metres, 1e-6);
    }
    // Before the first fix the courier reads 0, 0: no distance, rather than one from the
    // Gulf of Guinea.
    PostmanImformationHelper::resetForTests();
    EXPECT_TRUE(std::isnan(LocationHelper::distanceFromCourier(kZhengzhou.lat, kZhengzhou.lon)));
    // Likewise a point sent without coordinates, whatever the courier's fix.
    PostmanImformationHelper::manager().nowLatitude = kZhengzhou.lat;
    PostmanImformationHelper::manager().nowLongtitude = kZhengzhou.lon;
    // The point itself at 0, 0 also yields NaN, even though the courier has a real fix.
    EXPECT_TRUE(std::isnan(LocationHelper::distanceFromCourier(0, 0)));
}
