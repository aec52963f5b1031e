// The local service's riding routes (OSRM's reply shape, on a street grid) and its tiles.
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>

#include <cmath>

#include "RidingRoute.h"

namespace {

// Fixture with a local service and one plain client with no session; the map and tile routes are
// called without signing in.
class MapRoutesTest : public ::testing::Test {
  protected:
    LocalServiceFixture local;
    ServiceClient client{local.baseUrl()};
};

// Route length in metres: a haversine sum over consecutive [lon, lat] points with a mean Earth
// radius of 6371008.8 m. For example, 0.01° of latitude adds about 1112 m.
double lengthOf(const QJsonArray& coordinates) {
    double total = 0;
    for (int i = 1; i < coordinates.size(); ++i) {
        const QJsonArray a = coordinates[i - 1].toArray(), b = coordinates[i].toArray();
        constexpr double kRad = M_PI / 180;
        const double dLat = (b[1].toDouble() - a[1].toDouble()) * kRad;
        const double dLon = (b[0].toDouble() - a[0].toDouble()) * kRad;
        const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                         std::cos(a[1].toDouble() * kRad) * std::cos(b[1].toDouble() * kRad) *
                             std::sin(dLon / 2) * std::sin(dLon / 2);
        total += 2 * 6371008.8 * std::asin(std::sqrt(h));
    }
    return total;
}

// A bicycle route from (113.62, 34.74) to (113.63, 34.75) on the street grid: east 0.005°, north
// 0.01°, then east 0.005° again.
TEST_F(MapRoutesTest, RouteHasStepsWithTrueBearingsManeuversAndLinesThatJoin) {
    Reply reply = client.get(
        "/route/v1/bicycle/113.62,34.74;113.63,34.75?steps=true&geometries=geojson&overview=full");
    ASSERT_EQ(reply.status, 200);
    const QJsonObject json = reply.json();
    ASSERT_EQ(json.value("code").toString(), "Ok");
    const QJsonObject route = json.value("routes").toArray()[0].toObject();
    const QJsonArray steps = route.value("legs").toArray()[0].toObject().value("steps").toArray();
    // Four steps: depart east, turn left to head north, turn right to head east, and arrive.
    ASSERT_EQ(steps.size(), 4);

    struct Expected {
        const char* type;
        const char* modifier;
        int bearingAfter;
        double lon, lat;
    } expected[] = {{"depart", "", 90, 113.62, 34.74},
                    {"turn", "left", 0, 113.625, 34.74},
                    {"turn", "right", 90, 113.625, 34.75},
                    {"arrive", "", 0, 113.63, 34.75}};
    double stepsLength = 0;
    QString previousName;
    for (int i = 0; i < 4; ++i) {
        const QJsonObject step = steps[i].toObject();
        const QJsonObject maneuver = step.value("maneuver").toObject();
        EXPECT_EQ(maneuver.value("type").toString(), expected[i].type) << i;
        EXPECT_EQ(maneuver.value("modifier").toString(), expected[i].modifier) << i;
        // Bearings are measured, so a route along a parallel reads 90 only to the degree.
        EXPECT_NEAR(maneuver.value("bearing_after").toDouble(), expected[i].bearingAfter, 1) << i;
        EXPECT_NEAR(maneuver.value("location").toArray()[0].toDouble(), expected[i].lon, 1e-9);
        EXPECT_NEAR(maneuver.value("location").toArray()[1].toDouble(), expected[i].lat, 1e-9);
        const QJsonArray line = step.value("geometry").toObject().value("coordinates").toArray();
        ASSERT_GE(line.size(), 2) << i;
        // Each line starts at its maneuver and ends where the next step starts.
        EXPECT_EQ(line[0].toArray(), maneuver.value("location").toArray()) << i;
        // The last step has no next step, so its line's end is checked only through the route's
        // total length.
        if (i < 3)
            EXPECT_EQ(line.last().toArray(),
                      steps[i + 1].toObject().value("maneuver").toObject().value("location"))
                << i;
        // Each step's distance must be within 0.5 m of the length of its own line, so step
        // distances and geometry cannot drift apart.
        EXPECT_NEAR(step.value("distance").toDouble(), lengthOf(line), 0.5) << i;
        stepsLength += step.value("distance").toDouble();
        const QString name = step.value("name").toString();
        EXPECT_FALSE(name.isEmpty());
        // Both turns must lead onto a street whose name differs from the previous step's; depart
        // and arrive are exempt.
        if (i > 0 && i < 3) EXPECT_NE(name, previousName) << "a turn leads onto another street";
        previousName = name;
    }
    EXPECT_NEAR(route.value("distance").toDouble(), stepsLength, 0.5);
    // Worked example: 0.005° of longitude at a latitude of about 34.74° is about 457 m, and is
    // travelled twice. The 0.01° northward leg is about 1112 m. Together that makes about 2026 m.
    EXPECT_NEAR(route.value("distance").toDouble(), 2026, 5);
    // The duration is the distance over 4.2 m/s; for 2026 m that is about 482 s.
    EXPECT_NEAR(route.value("duration").toDouble(), stepsLength / 4.2, 1);
    const QJsonArray full = route.value("geometry").toObject().value("coordinates").toArray();
    EXPECT_NEAR(lengthOf(full), stepsLength, 0.5);
    // At about 80 m between points, a route of about 2026 m has about 25 overview points, more
    // than 20.
    EXPECT_GT(full.size(), 20) << "points about 80 m apart";
    const QJsonArray waypoints = json.value("waypoints").toArray();
    ASSERT_EQ(waypoints.size(), 2);
    EXPECT_EQ(waypoints[1].toObject().value("location").toArray(), (QJsonArray{113.63, 34.75}));
}

// Query options shape the reply. Steps come only with steps=true. Geometries default to an encoded
// polyline string, and the default overview holds only the corners.
TEST_F(MapRoutesTest, RouteShapesFollowTheQuery) {
    struct Case {
        const char* target;
        int status;
        const char* code;
        int steps;           // -1: not looked at
        int overviewPoints;  // -1: no geometry; -2: an encoded polyline
    } cases[] = {
        // Along one street: depart and arrive only.
        {"/route/v1/bicycle/113.62,34.74;113.64,34.74?steps=true&geometries=geojson", 200, "Ok", 2,
         2},
        // The same spot.
        {"/route/v1/bicycle/113.62,34.74;113.62,34.74?steps=true&geometries=geojson", 200, "Ok", 2,
         2},
        // No steps asked for; the default overview holds the corners only.
        {"/route/v1/bicycle/113.62,34.74;113.63,34.75?geometries=geojson", 200, "Ok", 0, 4},
        {"/route/v1/bicycle/113.62,34.74;113.63,34.75?overview=false", 200, "Ok", 0, -1},
        {"/route/v1/bicycle/113.62,34.74;113.63,34.75.json", 200, "Ok", 0, -2},
        {"/route/v1/bicycle/0,0;113.63,34.75?steps=true", 400, "NoRoute", -1, -1},
        {"/route/v1/bicycle/113.62,34.74;113.63,34.75?geometries=kml", 400, "InvalidOptions", -1,
         -1},
        {"/route/v1/bicycle/113.62,34.74;113.63,34.75?overview=most", 400, "InvalidOptions", -1,
         -1},
        {"/route/v1/bicycle/113.62,34.74;113.63,34.75?steps=yes", 400, "InvalidOptions", -1, -1},
    };
    // For refused queries only the status and the OSRM-style code are compared; a route at (0, 0)
    // off the grid is NoRoute, and a bad option value is InvalidOptions.
    for (const Case& c : cases) {
        Reply reply = client.get(c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        const QJsonObject json = reply.json();
        EXPECT_EQ(json.value("code").toString(), c.code) << c.target;
        if (c.status != 200) continue;
        const QJsonObject route = json.value("routes").toArray()[0].toObject();
        if (c.steps >= 0)
            EXPECT_EQ(route.value("legs").toArray()[0].toObject().value("steps").toArray().size(),
                      c.steps)
                << c.target;
        const QJsonValue geometry = route.value("geometry");
        // overview=false leaves the geometry key out altogether rather than setting it to null.
        if (c.overviewPoints == -1) EXPECT_TRUE(geometry.isUndefined()) << c.target;
        if (c.overviewPoints == -2) EXPECT_TRUE(geometry.isString()) << c.target;
        if (c.overviewPoints >= 0)
            EXPECT_EQ(geometry.toObject().value("coordinates").toArray().size(), c.overviewPoints)
                << c.target;
    }
}

// bearingDegrees takes latitude before longitude and returns degrees clockwise from true north, in
// [0, 360): due west gives 270, not -90.
TEST_F(MapRoutesTest, BearingsAreTrueBearings) {
    EXPECT_NEAR(service::geo::bearingDegrees(34.0, 113.0, 34.1, 113.0), 0, 1e-9);
    EXPECT_NEAR(service::geo::bearingDegrees(34.0, 113.0, 33.9, 113.0), 180, 1e-9);
    EXPECT_NEAR(service::geo::bearingDegrees(0, 113.0, 0, 113.1), 90, 1e-9);
    EXPECT_NEAR(service::geo::bearingDegrees(0, 113.0, 0, 112.9), 270, 1e-9);
    // North-east at 45 degrees of latitude leans towards the pole.
    EXPECT_NEAR(service::geo::bearingDegrees(45, 0, 45.001, 0.001 / std::cos(M_PI / 4)), 45, 0.1);
}

// Serves one zoom-15 tile as PNG bytes, then checks refused paths and how tiles show up in the
// request log.
TEST_F(MapRoutesTest, TilesArePngPicturesOfTheWorldAndNothingElse) {
    Reply tile = client.get("/tiles/15/26726/13007.png");
    ASSERT_EQ(tile.status, 200);
    EXPECT_EQ(tile.contentType, "image/png");
    QImage image;
    ASSERT_TRUE(image.loadFromData(QByteArray::fromStdString(tile.body), "PNG"));
    EXPECT_EQ(image.size(), QSize(256, 256));
    // Streets are drawn: the picture is not one colour.
    QSet<QRgb> colours;
    // Sampling every 4th pixel both ways gives 64 × 64 samples, enough to find a drawn street
    // without reading all 65536 pixels.
    for (int y = 0; y < 256; y += 4)
        for (int x = 0; x < 256; x += 4) colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 2);
    // The same tile again is the same picture.
    EXPECT_EQ(client.get("/tiles/15/26726/13007.png").body, tile.body);
    // Each bad path gets 404: x = 32768 is past the last column at zoom 15 (2^15 columns, 0 to
    // 32767), the zoom is too deep or negative, the suffix is not exactly .png, the path is short,
    // or the parts are not numbers.
    for (const char* bad :
         {"/tiles/15/32768/0.png", "/tiles/20/0/0.png", "/tiles/-1/0/0.png", "/tiles/3/1/1.jpg",
          "/tiles/3/1/1.png.x", "/tiles/3/1", "/tiles/a/b/c.png"})
        EXPECT_EQ(client.get(bad).status, 404) << bad;
    // Zoom 0 has a single tile, 0/0/0, which is served.
    EXPECT_EQ(client.get("/tiles/0/0/0.png").status, 200);
    // Tiles are not app requests: the request log leaves them out and counts them.
    EXPECT_TRUE(local.requestsTo("/tiles/15/26726/13007.png").empty());
    Reply log = client.get("/admin/requests");
    // The count takes in every tile request, refused ones too: 2 of the zoom-15 tile, 7 bad paths
    // and 1 zoom-0 tile make 10.
    EXPECT_EQ(log.json().value("tilesServed").toInt(), 10);
    // Clearing the request log also resets the tile count to 0.
    local.clearRequests();
    EXPECT_EQ(client.get("/admin/requests").json().value("tilesServed").toInt(), 0);
}

}  // namespace
