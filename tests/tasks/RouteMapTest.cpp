// The riding route map of the current-task page: its frames by screen width, the two route
// searches and what they draw, failures, a result while the page is covered, "刷新", and the
// map against the table's scrolling.

#include "TaskScreenEnv.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include "RidingRoute.h"
#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "platform/log/Log.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/map/Polyline.h"
#include "platform/map/PolylineView.h"
#include "platform/map/RouteReplyParser.h"
#include "platform/map/RouteSearch.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/NowWorkRouteMap.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/RouteAnnotation.h"
#include "tasks/RouteMapPictures.h"
#include "tasks/WorkDetailsViewController.h"
#include "support/Screenshots.h"

using namespace platform::map;

namespace {

// The destination: south-east of the pick-up point, so its route turns twice.
constexpr double kEndLatitude = 34.7386;
constexpr double kEndLongitude = 113.6353;

class RouteMapTest : public TaskScreenEnv {
  protected:
    void TearDown() override {
        platform::ui::Screen::resetForTests();
        TaskScreenEnv::TearDown();
    }
    NowWorkTableViewController* page() { return frame->nowWorkVC(); }
    MapView* map() { return page()->routeMapView; }
    QJsonObject grab() {
        return grabOrder({{"endLatitude", kEndLatitude}, {"endLongitude", kEndLongitude}});
    }
    // The service's path of a route search between two points, as the page asks it.
    static std::string routePath(double lat1, double lon1, double lat2, double lon2) {
        RidingRoutePlanOption o;
        o.from.pt = {lat1, lon1};
        o.to.pt = {lat2, lon2};
        return QUrl(RouteSearch::requestUrl(o)).path().toStdString();
    }
    std::string firstPath() {
        const auto& t = OrderDetailHelper::shareOrderDefault();
        return routePath(kLatitude, kLongitude, t.orderStartLatitude, t.orderStartLongitude);
    }
    std::string secondPath() {
        const auto& t = OrderDetailHelper::shareOrderDefault();
        return routePath(t.orderStartLatitude, t.orderStartLongitude, kEndLatitude, kEndLongitude);
    }
    int routeRequests() const {
        int n = 0;
        for (const auto& r : service->requests())
            if (r.path.rfind("/route/v1/bicycle/", 0) == 0) ++n;
        return n;
    }
    QList<RouteAnnotation*> pins() {
        QList<RouteAnnotation*> out;
        for (Annotation* a : map()->annotations())
            if (auto* r = dynamic_cast<RouteAnnotation*>(a)) out << r;
        return out;
    }
    QList<int> types() {
        QList<int> out;
        for (RouteAnnotation* r : pins()) out << r->type;
        return out;
    }
    AnnotationView* viewOf(RouteAnnotation* a) { return map()->viewForAnnotation(a); }
    // Which named pin picture a view shows ("" for none, "?" for another picture).
    QString pictureOf(RouteAnnotation* a) {
        const QPixmap image = viewOf(a)->image();
        if (image.isNull()) return QString();
        for (const char* name : {tasks::kCourierPin, tasks::kPickupPin, tasks::kReceivingPin})
            if (image.cacheKey() == tasks::routeMapPicture(QLatin1String(name)).cacheKey())
                return QLatin1String(name);
        return QStringLiteral("?");
    }
    void reopen() {
        frame.clear();
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
    static int logged(const QString& text) {
        int n = 0;
        for (const QString& line : platform::Log::captured()) n += line.contains(text) ? 1 : 0;
        return n;
    }
    void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

// A route reply of n steps due north, each with two points.
std::string manySteps(int n) {
    std::string steps;
    for (int i = 0; i < n; ++i) {
        const double lat = 34.7466 + i * 1e-6;
        const std::string at = "[113.6253," + std::to_string(lat) + "]";
        const std::string next = "[113.6253," + std::to_string(lat + 1e-6) + "]";
        if (i) steps += ",";
        steps += R"({"maneuver":{"type":"turn","modifier":"left","location":)" + at +
                 R"(,"bearing_after":0},"name":"","geometry":{"coordinates":[)" + at + "," + next +
                 "]}}";
    }
    return R"({"code":"Ok","waypoints":[{"location":[113.6253,34.7466]},
        {"location":[113.6253,34.7666]}],"routes":[{"distance":2000,"duration":480,"legs":[
        {"steps":[)" +
           steps + "]}]}]}";
}

// Route 1 runs due north along one street (depart, arrive); route 2 turns twice.
const QList<int> kFirstRoute{RouteAnnotation::Start, RouteAnnotation::Step, RouteAnnotation::End,
                             RouteAnnotation::Step};
const QList<int> kSecondRoute{RouteAnnotation::Start, RouteAnnotation::Step, RouteAnnotation::Step,
                              RouteAnnotation::Step,  RouteAnnotation::End,  RouteAnnotation::Step};

TEST_F(RouteMapTest, MapButtonAndArrowTakeTheirFramesByScreenWidth) {
    const struct {
        int width, mapHeight, arrowY;
    } cases[] = {{320, 232, 245}, {375, 230, 255}, {414, 250, 263}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        platform::ui::Screen::setSize(QSize(c.width, 667));
        grab();
        openTask();
        const int offset = page()->tableView()->contentOffset();
        EXPECT_EQ(page()->routeMapHolder->geometry().translated(0, offset),
                  QRect(0, 30, c.width, c.mapHeight));
        EXPECT_EQ(map()->geometry(), QRect(0, 0, c.width, c.mapHeight));
        EXPECT_EQ(page()->imageUpAndDown->geometry().translated(0, offset),
                  QRect(c.width / 2 - 15, c.arrowY, 30, 30));
        auto* refresh = page()->routeMap()->refreshButton.data();
        EXPECT_EQ(refresh->parentWidget(), map());
        EXPECT_EQ(refresh->geometry(), QRect(10, 190, 50, 30));
        EXPECT_EQ(refresh->title(), QString::fromUtf8("刷新"));
        EXPECT_EQ(refresh->backgroundColor(), QColor(Qt::red));
        EXPECT_TRUE(map()->isZoomEnabled() && map()->isScrollEnabled());
        reopen();
    }
}

TEST_F(RouteMapTest, BothRoutesDrawTheirPinsLinesAndLowerTheZoomTwice) {
    grab();
    openTask();
    ASSERT_EQ(routeRequests(), 2);
    const auto requests = service->requests();
    std::vector<std::string> targets;
    for (const auto& r : requests)
        if (r.path.rfind("/route/v1/bicycle/", 0) == 0) targets.push_back(r.path);
    EXPECT_EQ(targets, (std::vector<std::string>{firstPath(), secondPath()})) << "in this order";
    EXPECT_EQ(logged(QString::fromUtf8("骑行规划检索发送成功")), 2);

    ASSERT_EQ(types(), kFirstRoute + kSecondRoute);
    const QList<RouteAnnotation*> all = pins();
    // One runner, one pick-up and one receiving picture; the second route's start (at the
    // pick-up point) has none.
    EXPECT_EQ(pictureOf(all[0]), tasks::kCourierPin);
    EXPECT_EQ(pictureOf(all[2]), tasks::kPickupPin);
    EXPECT_EQ(pictureOf(all[4]), QString());
    EXPECT_EQ(pictureOf(all[8]), tasks::kReceivingPin);
    EXPECT_EQ(viewOf(all[0])->centerOffset(), QPointF(0, -20));
    EXPECT_EQ(viewOf(all[0])->reuseIdentifier(), "start_node");
    EXPECT_EQ(viewOf(all[8])->reuseIdentifier(), "end_node");
    EXPECT_NEAR(all[0]->coordinate().latitude, kLatitude, 1e-6);
    EXPECT_NEAR(all[8]->coordinate().longitude, kEndLongitude, 1e-6);
    // Step pins: the direction icon of the map kit's bundle, the step's instruction as the
    // callout title, the direction times 30.
    const QStringList firstTitles{QString::fromUtf8("出发"), QString::fromUtf8("到达目的地")};
    QStringList titles;
    for (RouteAnnotation* pin : all) {
        if (pin->type != RouteAnnotation::Step) {
            EXPECT_TRUE(pin->title().isEmpty());
            EXPECT_EQ(pin->degree, 0);
            continue;
        }
        titles << pin->title();
        EXPECT_EQ(viewOf(pin)->reuseIdentifier(), "route_node");
        EXPECT_EQ(viewOf(pin)->frameSize(), QSizeF(22, 22));
        EXPECT_EQ(viewOf(pin)->centerOffset(), QPointF(0, -0.2 * 22));
        EXPECT_TRUE(viewOf(pin)->canShowCallout());
        EXPECT_EQ(pin->degree % 30, 0);
    }
    ASSERT_EQ(titles.size(), 6);
    EXPECT_TRUE(titles[0].startsWith(QString::fromUtf8("出发"))) << titles[0].toStdString();
    EXPECT_EQ(all[1]->degree, 0) << "the first route leaves due north";
    EXPECT_EQ(titles[1], QString::fromUtf8("到达目的地"));
    EXPECT_EQ(all[5]->degree, 90) << "the second leaves due east";
    EXPECT_TRUE(titles[3].startsWith(QString::fromUtf8("左转")) ||
                titles[3].startsWith(QString::fromUtf8("右转")))
        << titles[3].toStdString();
    EXPECT_EQ(titles[5], QString::fromUtf8("到达目的地"));
    EXPECT_EQ(NowWorkRouteMap::getMyBundlePath1(NowWorkRouteMap::kDirectionIcon),
              QStringLiteral(":/MapKit.bundle/images/icon_direction@2x.png"));
    EXPECT_TRUE(QFile::exists(NowWorkRouteMap::getMyBundlePath1(NowWorkRouteMap::kDirectionIcon)));
    EXPECT_TRUE(NowWorkRouteMap::getMyBundlePath1(QString()).isNull());

    // Two lines in the route style, each with every point of its steps.
    const QList<Overlay*> lines = map()->overlays();
    ASSERT_EQ(lines.size(), 2);
    for (Overlay* o : lines) {
        auto* view = dynamic_cast<PolylineView*>(map()->viewForOverlay(o));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->strokeColor(), QColor::fromRgbF(0, 0, 1, 0.7));
        EXPECT_EQ(view->fillColor(), QColor::fromRgbF(0, 1, 1, 1));
        EXPECT_EQ(view->lineWidth(), 3.0);
        EXPECT_GT(static_cast<Polyline*>(o)->pointCount(), 2);
    }
    // The line of the first route starts at the courier and ends at the pick-up point.
    auto* first = static_cast<Polyline*>(lines[0]);
    const LocationCoordinate2D end =
        coordinateForMapPoint(first->points()[first->pointCount() - 1]);
    EXPECT_NEAR(end.latitude, OrderDetailHelper::shareOrderDefault().orderStartLatitude, 1e-6);

    // Zoom 14.5 lowered by 0.1 twice, as floats; the centre stays on the courier.
    EXPECT_EQ(map()->zoomLevel(), 14.5f - 0.1f - 0.1f);
    EXPECT_NEAR(map()->zoomLevel(), 14.3, 1e-5);
    EXPECT_NEAR(map()->centerCoordinate().latitude, kLatitude, 1e-9);
    EXPECT_NEAR(map()->centerCoordinate().longitude, kLongitude, 1e-9);
    EXPECT_TRUE(NowWorkRouteMap::secondRouteRequested);
}

TEST_F(RouteMapTest, AFirstRouteThatIsNotDrawnStillStartsTheSecond) {
    // The second route's pins then get the runner and the pick-up pictures, the flags being
    // clear; a one-step route gets a start pin and a step pin, no end pin.
    const std::string oneStep = R"({"code":"Ok","waypoints":[{"location":[113.6253,34.7466]},
        {"location":[113.6253,34.7477]}],"routes":[{"distance":120,"duration":29,"legs":[{"steps":[
        {"maneuver":{"type":"depart","location":[113.6253,34.7466],"bearing_after":0},
         "name":"嵩山路","geometry":{"type":"LineString","coordinates":[[113.6253,34.7466],
         [113.6253,34.7477]]}}]}]}]})";
    const struct {
        const char* name;
        int status;
        std::string body;
        QList<int> first;
        const char* secondStart;
        const char* secondEnd;
    } cases[] = {
        {"refused",
         400,
         R"({"code":"NoRoute","message":"Impossible route"})",
         {},
         tasks::kCourierPin,
         tasks::kPickupPin},
        {"ok without a route",
         200,
         R"({"code":"Ok","routes":[],"waypoints":[]})",
         {},
         tasks::kCourierPin,
         tasks::kPickupPin},
        {"not a route reply", 200, "<html>busy</html>", {}, tasks::kCourierPin, tasks::kPickupPin},
        // Larger than any route may be: refused unread, so its parsed form never takes memory.
        {"too large", 200, manySteps(12000), {}, tasks::kCourierPin, tasks::kPickupPin},
        // No end pin took the pick-up picture, so the second route's end pin takes it.
        {"one step",
         200,
         oneStep,
         {RouteAnnotation::Start, RouteAnnotation::Step},
         "",
         tasks::kPickupPin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grab();
        service::ScriptedReply reply;
        reply.status = c.status;
        reply.body = c.body;
        service->script(firstPath(), reply);
        openTask();
        EXPECT_EQ(routeRequests(), 2);
        ASSERT_EQ(types(), c.first + kSecondRoute);
        const QList<RouteAnnotation*> all = pins();
        const int second = int(c.first.size());
        EXPECT_EQ(pictureOf(all[second]), QLatin1String(c.secondStart));
        EXPECT_EQ(pictureOf(all[second + 4]), QLatin1String(c.secondEnd));
        if (!c.first.isEmpty()) EXPECT_EQ(pictureOf(all[0]), tasks::kCourierPin);
        EXPECT_EQ(map()->overlays().size(), c.first.isEmpty() ? 1 : 2);
        EXPECT_NEAR(map()->zoomLevel(), c.first.isEmpty() ? 14.4 : 14.3, 1e-5);
        service->clearRequests();
        reopen();
    }
}

TEST_F(RouteMapTest, ARouteOfVeryManyStepsAddsAtMostTheCap) {
    // A reply of 5000 steps, each with a pin and two points: the map takes the first
    // RouteReplyParser::kMaxSteps of them, says so in the log, and draws their line.
    constexpr int kSteps = 5000;
    service::ScriptedReply reply;
    reply.body = manySteps(kSteps);
    ASSERT_LT(qint64(reply.body.size()), RouteSearch::kMaxReplyBytes);
    grab();
    service->script(firstPath(), reply);
    openTask();
    EXPECT_EQ(routeRequests(), 2);
    const int cap = RouteReplyParser::kMaxSteps;
    const QList<int> all = types();
    ASSERT_EQ(all.size(), cap + 2 + kSecondRoute.size()) << "start, end and one pin a step";
    EXPECT_EQ(all.mid(cap + 2), kSecondRoute) << "the second route is drawn whole";
    EXPECT_EQ(all.count(RouteAnnotation::Step), cap + 4);
    EXPECT_EQ(
        logged(QStringLiteral("a route of %1 steps, only the first %2 kept").arg(kSteps).arg(cap)),
        1);
    const QList<Overlay*> lines = map()->overlays();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(static_cast<Polyline*>(lines[0])->pointCount(), 2 * cap);
}

TEST_F(RouteMapTest, AResultWhileCoveredIsDrawnAndTheSecondSearchIsSentOnce) {
    grab();
    // The second result is held back until the page is shown again between the two.
    int status = 200;
    service::ScriptedReply held;
    held.body = service::geo::ridingRouteReply(
        {QUrl(QString::fromStdString(secondPath())).path().mid(18).toStdString(), "geojson", "full",
         "true"},
        status);
    held.held = true;
    service->script(secondPath(), held);

    frame = new WorkDetailsViewController;
    nav->pushViewController(frame, false);
    auto* cover = new platform::ui::ViewController;
    nav->pushViewController(cover, false);  // before any reply can arrive
    ASSERT_TRUE(waitFor([&] { return !pins().isEmpty(); }, 120000));
    EXPECT_EQ(types(), kFirstRoute) << "drawn while covered";
    nav->popViewControllerAnimated(false);  // shown again: the flags are cleared
    processEvents();
    service->releaseHeld();
    settle();
    EXPECT_EQ(routeRequests(), 2) << "the second search once only";
    EXPECT_EQ(types(), kFirstRoute + kSecondRoute) << "each route once";
    EXPECT_EQ(map()->overlays().size(), 2);

    // Shown again later: nothing is searched again and the routes stay.
    nav->pushViewController(new platform::ui::ViewController, false);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(routeRequests(), 2);
    EXPECT_EQ(types().size(), 10);
    EXPECT_FALSE(NowWorkRouteMap::secondRouteRequested) << "cleared by the appearance";
}

// A page let go with its routes drawn, popped or released beneath a fresh home screen: the
// page's view takes the map with it before the page's own objects go, so the route map
// must not reach the map then (it wrote into freed memory; the sanitized suite stops there).
TEST_F(RouteMapTest, APageLetGoWithItsMapBuiltGoesWithoutReachingTheMap) {
    for (const bool beneathHome : {false, true}) {
        SCOPED_TRACE(beneathHome ? "released beneath a home screen" : "popped");
        grab();
        openTask();
        ASSERT_EQ(types(), kFirstRoute + kSecondRoute);
        const QPointer<MapView> mapView = map();
        const QPointer<NowWorkRouteMap> routeMap = page()->routeMap();
        if (beneathHome)
            platform::NotificationCenter::defaultCenter().post(QStringLiteral("GoHomepage"));
        else
            nav->popViewControllerAnimated(false);
        advance(1000);
        ASSERT_TRUE(waitFor([&] { return frame.isNull() && routeMap.isNull(); }));
        EXPECT_TRUE(mapView.isNull());
        nav->setViewControllers({home});
        processEvents();
    }
}

TEST_F(RouteMapTest, RefreshRecentresOnlyAndTheMapNeverScrollsTheCard) {
    grab();
    openTask();
    const float zoom = map()->zoomLevel();
    auto* table = page()->tableView();
    const int tableOffset = table->contentOffset();

    // A drag of the map: the table does not scroll while the region changes.
    mouse(map(), QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton);
    mouse(map(), QEvent::MouseMove, QPoint(160, 100), Qt::LeftButton);
    EXPECT_FALSE(table->isScrollEnabled());
    mouse(map(), QEvent::MouseMove, QPoint(120, 60), Qt::LeftButton);
    mouse(map(), QEvent::MouseButtonRelease, QPoint(120, 60), Qt::NoButton);
    EXPECT_TRUE(table->isScrollEnabled());
    EXPECT_EQ(table->contentOffset(), tableOffset);
    EXPECT_LT(map()->centerCoordinate().latitude, kLatitude) << "dragged up: the map shows south";

    // The courier has moved on; "刷新" centres on the latest position and does nothing else.
    auto& where = PostmanImformationHelper::manager();
    where.nowLatitude = kLatitude + 0.004;
    where.nowLongtitude = kLongitude - 0.003;
    QTest::mouseClick(page()->routeMap()->refreshButton, Qt::LeftButton);
    EXPECT_NEAR(map()->centerCoordinate().latitude, kLatitude + 0.004, 1e-9);
    EXPECT_NEAR(map()->centerCoordinate().longitude, kLongitude - 0.003, 1e-9);
    EXPECT_EQ(map()->zoomLevel(), zoom);
    settle();
    EXPECT_EQ(routeRequests(), 2);
    EXPECT_EQ(types().size(), 10);
    EXPECT_EQ(map()->overlays().size(), 2);
}

// The task page with both routes over the local service's tiles, and after "刷新", to
// COURIER_SHOTS_DIR when it names a folder.
TEST_F(RouteMapTest, Screenshots) {
    const QString shots = testshots::dir();
    platform::Settings::shared().set("tileBase",
                                     QString::fromStdString(service->baseUrl()) + "/tiles");
    grab();
    openTask();
    ASSERT_TRUE(waitFor(
        [&] { return map()->isLoaded() && map()->tilesLoaded() == map()->tilesInView(); }, 120000));
    EXPECT_EQ(map()->overlays().size(), 2) << "both routes drawn";
    EXPECT_GT(map()->tilesInView(), 0);
    // The first route's step pin shows its callout.
    map()->selectAnnotation(pins()[1]);
    processEvents();
    ASSERT_TRUE(platform::ui::WidgetTree::saveScreenshot(window.get(),
                                                         QDir(shots).filePath("route-map.png")));
    mouse(map(), QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton);
    mouse(map(), QEvent::MouseMove, QPoint(80, 60), Qt::LeftButton);
    mouse(map(), QEvent::MouseButtonRelease, QPoint(80, 60), Qt::NoButton);
    PostmanImformationHelper::manager().nowLatitude = kLatitude - 0.002;
    QTest::mouseClick(page()->routeMap()->refreshButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return map()->tilesLoaded() == map()->tilesInView(); }, 120000));
    processEvents();
    ASSERT_TRUE(platform::ui::WidgetTree::saveScreenshot(
        window.get(), QDir(shots).filePath("route-map-refresh.png")));
}

}  // namespace
