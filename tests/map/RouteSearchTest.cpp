// The riding route search: reading OSRM replies, and the client against the local service.
#include <gtest/gtest.h>

#include <QUrl>
#include <cmath>
#include <memory>

#include "platform/net/RequestManager.h"
#include "platform/map/RouteReplyParser.h"
#include "platform/map/RouteSearch.h"
#include "platform/settings/Settings.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

using namespace platform::map;

namespace {

// Turns a UTF-8 literal into a QString so the Chinese text can be compared.
QString u(const char* text) { return QString::fromUtf8(text); }

TEST(RouteReplyParser, WritesPlainChineseInstructions) {
    // Each case is an OSRM maneuver type and modifier, a road name, a roundabout exit number, and
    // the sentence expected from them.
    const struct {
        const char* type;
        const char* modifier;
        const char* road;
        int exit;
        const char* text;
    } cases[] = {
        {"depart", "", "中原路", 0, "出发，沿中原路骑行"},
        {"depart", "", "", 0, "出发"},
        {"arrive", "left", "嵩山路", 0, "到达目的地"},
        {"turn", "left", "", 0, "左转"},
        {"turn", "right", "嵩山路", 0, "右转进入嵩山路"},
        {"turn", "sharp left", "", 0, "向左后方转"},
        {"turn", "slight right", "", 0, "向右前方行驶"},
        {"turn", "uturn", "", 0, "掉头"},
        {"turn", "straight", "", 0, "直行"},
        {"new name", "straight", "建设路", 0, "直行进入建设路"},
        {"continue", "", "", 0, "继续直行"},
        {"continue", "slight left", "文化路", 0, "向左前方行驶，沿文化路骑行"},
        {"end of road", "right", "", 0, "在道路尽头右转"},
        {"fork", "slight left", "", 0, "在岔路口靠左"},
        {"merge", "slight right", "北环路", 0, "向右并入北环路"},
        {"roundabout", "right", "花园路", 2, "进入环岛，从第2个出口离开进入花园路"},
        {"rotary", "", "", 0, "进入环岛"},
        {"exit roundabout", "right", "", 0, "驶出环岛"},
        {"on ramp", "left", "", 0, "进入匝道"},
        // A type the client does not know yet still reads as a direction.
        {"squiggle", "left", "", 0, "左转"},
        {"notification", "", "", 0, "直行"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RouteReplyParser::instruction(c.type, c.modifier, u(c.road), c.exit), u(c.text))
            << c.type << " / " << c.modifier;
}

// The table fits floor((bearing + 15) / 30) mod 12: 14.9 gives 0 and 15 gives 1, 345 wraps to 0,
// -30 gives 11, 810 (90 after a full turn) gives 3, and NaN gives 0.
TEST(RouteReplyParser, DirectionIsTheThirtyDegreeSectorOfTheBearing) {
    const struct {
        double bearing;
        int sector;
    } cases[] = {{0, 0},      {14.9, 0}, {15, 1},    {90, 3},   {180, 6}, {270, 9},
                 {344.9, 11}, {345, 0},  {359.9, 0}, {-30, 11}, {810, 3}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RouteReplyParser::directionSector(c.bearing), c.sector) << c.bearing;
}

TEST(RouteReplyParser, ReadsRoutesAndRefusalsAndDropsWhatItCannotUse) {
    // Two legs, an encoded-polyline step, a step without a maneuver location (left out) and
    // waypoints that give the route's ends.
    const QByteArray reply = R"({"code":"Ok","waypoints":[{"location":[113.6,34.7]},
        {"location":[113.7,34.8]}],"routes":[{"distance":12.5,"duration":3,"legs":[
        {"steps":[{"maneuver":{"type":"depart","location":[113.6,34.7],"bearing_after":91},
                   "name":"中原路","geometry":{"type":"LineString","coordinates":[[113.6,34.7],[113.61,34.7]]}},
                  {"maneuver":{"type":"turn","modifier":"left"},"geometry":{"coordinates":[]}}]},
        {"steps":[{"maneuver":{"type":"arrive","location":[113.7,34.8],"bearing_after":0},
                   "geometry":"_p~iF~ps|U_ulLnnqC"}]}]}]})";
    RidingRouteResult result;
    ASSERT_EQ(RouteReplyParser::parse(reply, &result), kRouteSearchNoError);
    ASSERT_EQ(result.routes.size(), 1);
    const RidingRouteLine& line = result.routes[0];
    // Only two of the three steps are kept: the turn step has no maneuver location and is dropped,
    // and the steps of both legs end up in one list.
    ASSERT_EQ(line.steps.size(), 2);
    EXPECT_EQ(line.steps[0].instruction, u("出发，沿中原路骑行"));
    // bearing_after 91 falls in sector 3.
    EXPECT_EQ(line.steps[0].direction, 3);
    EXPECT_EQ(line.steps[0].pointsCount(), 2);
    // OSRM gives locations longitude first, so [113.6, 34.7] has latitude 34.7.
    EXPECT_DOUBLE_EQ(line.steps[0].entrace.latitude, 34.7);
    EXPECT_EQ(line.steps[1].instruction, u("到达目的地"));
    // Google's own example line: (38.5, -120.2) then (40.7, -120.95).
    ASSERT_EQ(line.steps[1].pointsCount(), 2);
    // Step points are stored as map points, so they are turned back into coordinates to check
    // them.
    const LocationCoordinate2D second = coordinateForMapPoint(line.steps[1].points[1]);
    EXPECT_NEAR(second.latitude, 40.7, 1e-9);
    EXPECT_NEAR(second.longitude, -120.95, 1e-9);
    // The route's start and end come from the first and the last waypoint.
    EXPECT_DOUBLE_EQ(line.starting.location.longitude, 113.6);
    EXPECT_DOUBLE_EQ(line.terminal.location.latitude, 34.8);
    EXPECT_DOUBLE_EQ(line.distance, 12.5);

    // Each case is a reply body and the code expected for it: a known OSRM refusal has its own
    // code, an unknown one is OtherRefusal, and anything that is not an OSRM reply with a routes
    // array is BadReply.
    const struct {
        const char* body;
        int error;
    } errors[] = {
        {R"({"code":"NoRoute","message":"Impossible route between points"})", kRouteSearchNoRoute},
        {R"({"code":"NoSegment"})", kRouteSearchNoSegment},
        {R"({"code":"InvalidQuery"})", kRouteSearchInvalidQuery},
        {R"({"code":"TooBig"})", kRouteSearchTooBig},
        {R"({"code":"Teapot"})", kRouteSearchOtherRefusal},
        {R"({"code":"Ok"})", kRouteSearchBadReply},
        {R"({"code":"Ok","routes":{}})", kRouteSearchBadReply},
        {R"({"routes":[]})", kRouteSearchBadReply},
        {R"([1,2])", kRouteSearchBadReply},
        {"<html>busy</html>", kRouteSearchBadReply},
        {"", kRouteSearchBadReply},
    };
    for (const auto& e : errors) {
        RidingRouteResult out;
        EXPECT_EQ(RouteReplyParser::parse(QByteArray(e.body), &out), e.error) << e.body;
        // Whatever the failure, no route is filled in.
        EXPECT_TRUE(out.routes.isEmpty()) << e.body;
    }
    // "Ok" with no route at all is a success that holds nothing.
    RidingRouteResult none;
    EXPECT_EQ(RouteReplyParser::parse(QByteArray(R"({"code":"Ok","routes":[]})"), &none),
              kRouteSearchNoError);
    EXPECT_TRUE(none.routes.isEmpty());
}

// The fixture is also the delegate: it keeps the last result and error and counts the callbacks.
class RouteSearchTest : public AppTestEnv, public RouteSearchDelegate {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        // routeBase points at the local service before the searcher is made.
        platform::Settings::shared().set("routeBase", QString::fromStdString(service.baseUrl()));
        search = std::make_unique<RouteSearch>();
        search->setDelegate(this);
    }
    void TearDown() override {
        search.reset();
        AppTestEnv::TearDown();
    }
    // The callback has to come from this fixture's own searcher; each call overwrites the stored
    // result and adds to the count the waits look at.
    void onGetRidingRouteResult(RouteSearch* searcher, const RidingRouteResult& r,
                                int errorCode) override {
        EXPECT_EQ(searcher, search.get());
        result = r;
        error = errorCode;
        ++results;
    }
    static RidingRoutePlanOption option(double lat1, double lon1, double lat2, double lon2) {
        RidingRoutePlanOption o;
        o.from.pt = LocationCoordinate2DMake(lat1, lon1);
        o.to.pt = LocationCoordinate2DMake(lat2, lon2);
        return o;
    }
    // Only the path of the request URL, so a reply can be scripted for exactly the request this
    // option makes.
    std::string pathOf(const RidingRoutePlanOption& o) {
        return QUrl(RouteSearch::requestUrl(o)).path().toStdString();
    }
    // Callers set results back to 0 before each search; waits up to 120000 ms.
    bool waitForResult() {
        return waitFor([&] { return results > 0; }, 120000);
    }

    LocalServiceFixture service;
    std::unique_ptr<RouteSearch> search;
    RidingRouteResult result;
    // -1 means no callback has come yet.
    int error = -1;
    int results = 0;
};

TEST_F(RouteSearchTest, PlansARouteWithStepsOnALaterTurn) {
    const RidingRoutePlanOption o = option(34.74, 113.62, 34.75, 113.63);
    // true means the search started; the answer comes later through the delegate.
    ASSERT_TRUE(search->ridingSearch(o));
    EXPECT_EQ(results, 0) << "never inside the call";
    // A second call while the first is still running is refused.
    EXPECT_FALSE(search->ridingSearch(o)) << "one search at a time";
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(error, kRouteSearchNoError);
    EXPECT_FALSE(search->isSearching());

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Coordinates go into the path longitude first with six decimals, with a bicycle profile,
    // steps, and full GeoJSON geometry.
    EXPECT_EQ(requests[0].target,
              "/route/v1/bicycle/113.620000,34.740000;113.630000,34.750000"
              "?steps=true&geometries=geojson&overview=full");

    ASSERT_EQ(result.routes.size(), 1);
    const RidingRouteLine& line = result.routes[0];
    ASSERT_EQ(line.steps.size(), 4);
    // Each entry is the start of the instruction, the direction sector and the step's entry point.
    const struct {
        const char* instructionStart;
        int direction;
        double lat, lon;
    } expected[] = {{"出发，沿", 3, 34.74, 113.62},
                    {"左转进入", 0, 34.74, 113.625},
                    {"右转进入", 3, 34.75, 113.625},
                    {"到达目的地", 0, 34.75, 113.63}};
    int points = 0;
    for (int i = 0; i < 4; ++i) {
        const RidingStep& step = line.steps[i];
        EXPECT_TRUE(step.instruction.startsWith(u(expected[i].instructionStart))) << i;
        // The first three steps name their road, and the instruction holds that name.
        if (i < 3) EXPECT_TRUE(step.instruction.contains(step.roadName)) << i;
        if (i < 3) EXPECT_FALSE(step.roadName.isEmpty()) << i;
        EXPECT_EQ(step.direction, expected[i].direction) << i;
        EXPECT_NEAR(step.entrace.latitude, expected[i].lat, 1e-9) << i;
        EXPECT_NEAR(step.entrace.longitude, expected[i].lon, 1e-9) << i;
        ASSERT_GE(step.pointsCount(), 2) << i;
        const LocationCoordinate2D first = coordinateForMapPoint(step.points[0]);
        // Each step's line starts at the step's entry point.
        EXPECT_NEAR(first.latitude, expected[i].lat, 1e-9) << "a step's line starts at its entry";
        points += step.pointsCount();
    }
    EXPECT_GT(points, 20);
    EXPECT_NEAR(line.starting.location.latitude, 34.74, 1e-9);
    EXPECT_NEAR(line.terminal.location.longitude, 113.63, 1e-9);
    // The route length has to be within 5 m of 2026 m.
    EXPECT_NEAR(line.distance, 2026, 5);
}

TEST_F(RouteSearchTest, EveryFailureEndsWithItsErrorCode) {
    const RidingRoutePlanOption o = option(34.74, 113.62, 34.75, 113.63);
    const std::string path = pathOf(o);
    const struct {
        const char* name;
        int status;
        const char* contentType;
        const char* body;
        int error;
    } cases[] = {
        {"refused route", 400, "application/json", R"({"code":"NoRoute","message":"no"})",
         kRouteSearchNoRoute},
        {"not JSON", 200, "text/html", "<html>maintenance</html>", kRouteSearchBadReply},
        {"server error page", 502, "text/html", "<html>bad gateway</html>", kRouteSearchBadReply},
        {"JSON but no route reply", 200, "application/json", R"({"state":0})",
         kRouteSearchBadReply},
    };
    // Each case scripts its reply for the request's path and starts a new search; a 400 answer
    // with an OSRM body still gives its code, while an HTML error page is a bad reply.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service::ScriptedReply reply;
        reply.status = c.status;
        reply.contentType = c.contentType;
        reply.body = c.body;
        service.script(path, reply);
        results = 0;
        ASSERT_TRUE(search->ridingSearch(o));
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(result.routes.isEmpty());
    }
    // Far apart (the position before the first fix is 0, 0): the service finds no route.
    results = 0;
    ASSERT_TRUE(search->ridingSearch(option(0, 0, 34.75, 113.63)));
    ASSERT_TRUE(waitForResult());
    // From (0, 0) the service finds no route.
    EXPECT_EQ(error, kRouteSearchNoRoute);

    // No answer: the search gives up after its time on the app's clock.
    service.scriptNoAnswer(path);
    results = 0;
    const size_t before = service.requests().size();
    ASSERT_TRUE(search->ridingSearch(o));
    // The request has to reach the service first, so it is the timeout that ends the search.
    ASSERT_TRUE(waitFor([&] { return service.requests().size() > before; }, 120000));
    // One millisecond short of kTimeoutMs on the app's clock, no answer yet; the next millisecond
    // ends the search with kRouteSearchTimeout.
    advance(RouteSearch::kTimeoutMs - 1);
    processEvents();
    EXPECT_EQ(results, 0);
    advance(1);
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(error, kRouteSearchTimeout);
    EXPECT_FALSE(search->isSearching());

    // Nobody listening.
    platform::Settings::shared().set("routeBase", "http://127.0.0.1:1");
    results = 0;
    ASSERT_TRUE(search->ridingSearch(o));
    ASSERT_TRUE(waitForResult());
    // Nothing listens on port 1, so the request fails with a network error.
    EXPECT_EQ(error, kRouteSearchNetworkError);
}

TEST_F(RouteSearchTest, RefusesWhatCannotBeAskedAndDropsResultsWithoutADelegate) {
    const RidingRoutePlanOption good = option(34.74, 113.62, 34.75, 113.63);
    // A NaN latitude, latitude 91, longitude 181 and an infinite latitude are each refused before
    // anything is sent.
    for (const RidingRoutePlanOption& bad :
         {option(NAN, 113.62, 34.75, 113.63), option(34.74, 113.62, 91, 113.63),
          option(34.74, 181, 34.75, 113.63), option(INFINITY, 0, 0, 0)})
        EXPECT_FALSE(search->ridingSearch(bad));
    // An empty base and the file, ftp and javascript schemes are each refused.
    for (const char* base : {"", "file:///etc", "ftp://127.0.0.1", "javascript:alert(1)"}) {
        platform::Settings::shared().set("routeBase", base);
        EXPECT_FALSE(search->ridingSearch(good)) << base;
    }
    // None of the refused searches reached the service.
    EXPECT_TRUE(service.requests().empty());

    platform::Settings::shared().set("routeBase", QString::fromStdString(service.baseUrl()));
    search->setDelegate(nullptr);
    ASSERT_TRUE(search->ridingSearch(good));
    // Without a delegate the search still runs to its end; the answer just goes nowhere.
    ASSERT_TRUE(waitFor([&] { return !search->isSearching(); }, 120000));
    EXPECT_EQ(results, 0);

    // A searcher destroyed on the way drops its result: its request is given up.
    auto other = std::make_unique<RouteSearch>();
    other->setDelegate(this);
    ASSERT_TRUE(other->ridingSearch(good));
    other.reset();
    // Waits until no request is in flight, then moves the clock on 100 ms so a late answer would
    // have had its turn; none comes.
    ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 0; }, 120000));
    advance(100);
    EXPECT_EQ(results, 0);
}

}  // namespace
