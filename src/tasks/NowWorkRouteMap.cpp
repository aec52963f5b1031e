/*
 * Drives the route map on the current-task page. It builds a map view inside the holder with a
 * refresh button, then asks for two riding routes: courier to pick-up point, and pick-up point to
 * destination. The second request goes out only after the first answers. As delegate of the map
 * and both searches, it draws each returned route as pins and a polyline, supplies the pin and
 * line views, and stops the table scrolling while the map's region moves. The pin-picture flags
 * and secondRouteRequested are static and shared by every instance; only clearFlags and
 * clearPinFlags reset them.
 */
#include "tasks/NowWorkRouteMap.h"

#include <QDir>
#include <QWidget>
#include <memory>
#include <mutex>

#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "platform/log/Log.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/map/Polyline.h"
#include "platform/map/PolylineView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "tasks/RouteAnnotation.h"
#include "tasks/RouteMapPictures.h"

// Outside any namespace, as Q_INIT_RESOURCE requires: the map kit's bundle lives in the
// app's resources, linked in from a static library.
static void loadMapKitBundle() {
    // std::call_once registers the resource once per process, even if several threads ask at the
    // same moment.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(mapkit); });
}

using namespace platform::map;
using platform::Log;

// Static and shared by every page: unless they are cleared, a new map's first new end pin gets the
// receiving picture instead of the pick-up one.
bool NowWorkRouteMap::secondRouteRequested = false;
bool NowWorkRouteMap::startPinImageGiven = false;
bool NowWorkRouteMap::pickupPinImageGiven = false;

void NowWorkRouteMap::clearFlags() {
    secondRouteRequested = false;
    clearPinFlags();
}

void NowWorkRouteMap::clearPinFlags() {
    startPinImageGiven = false;
    pickupPinImageGiven = false;
}

NowWorkRouteMap::NowWorkRouteMap(QWidget* holder, platform::ui::TableView* table, QObject* parent)
    : QObject(parent), holder_(holder), table_(table) {}

NowWorkRouteMap::~NowWorkRouteMap() {
    // The map may outlive this object for a moment (it belongs to the page's view); when the
    // page goes, its view has deleted the map already.
    if (routeMapView) routeMapView->setDelegate(nullptr);
}

void NowWorkRouteMap::build() {
    // Runs once: a second call, or a call with no holder, does nothing.
    if (!holder_ || routeMapView) return;
    routeMapView = new MapView(holder_);
    routeMapView->setObjectName(QStringLiteral("routeMapView"));
    routeMapView->setGeometry(holder_->rect());
    const auto& where = PostmanImformationHelper::manager();
    routeMapView->setCenterCoordinate(
        LocationCoordinate2DMake(where.nowLatitude, where.nowLongtitude));
    routeMapView->setGesturesEnabled(true);
    routeMapView->setScrollEnabled(true);
    routeMapView->setZoomLevel(kZoomLevel);

    // 10 points in from the map's left edge, 190 down: (10, y + 160) with the map's top y = 30.
    refreshButton = new platform::ui::Button(QString::fromUtf8("刷新"), routeMapView);
    refreshButton->setObjectName(QStringLiteral("routeMapRefreshButton"));
    refreshButton->setGeometry(10, 190, 50, 30);
    refreshButton->setBackgroundColor(Qt::red);
    refreshButton->setTitleColor(Qt::white);
    connect(refreshButton, &QAbstractButton::clicked, this, [this] { buttonClick(); });
    routeMapView->show();

    // Both searchers are owned by this object: routesearch asks for courier to pick-up,
    // routesearch1 for pick-up to destination, and both answer through the same handler.
    routesearch = new RouteSearch(this);
    routesearch1 = new RouteSearch(this);
    // The page is the delegate from the start: a result can never arrive before it is set.
    connectDelegates();
    // Sends only the first search; its answer starts the second.
    setLujingGuiHHua();
}

void NowWorkRouteMap::connectDelegates() {
    if (routeMapView) routeMapView->setDelegate(this);
    if (routesearch) routesearch->setDelegate(this);
    if (routesearch1) routesearch1->setDelegate(this);
}

void NowWorkRouteMap::buttonClick() {
    if (!routeMapView) return;
    const auto& where = PostmanImformationHelper::manager();
    routeMapView->setCenterCoordinate(
        LocationCoordinate2DMake(where.nowLatitude, where.nowLongtitude));
}

void NowWorkRouteMap::search(RouteSearch* searcher, double fromLatitude, double fromLongitude,
                             double toLatitude, double toLongitude) {
    RidingRoutePlanOption option;
    option.from.pt = LocationCoordinate2DMake(fromLatitude, fromLongitude);
    option.to.pt = LocationCoordinate2DMake(toLatitude, toLongitude);
    // A null searcher counts as not sent, and nothing is requested.
    const bool sent = searcher && searcher->ridingSearch(option);
    Log::line(QString::fromUtf8(sent ? "骑行规划检索发送成功" : "骑行规划检索发送失败"));
}

void NowWorkRouteMap::setLujingGuiHHua() {
    // Without a task nothing is asked, and no second search follows, because that one waits for
    // the first result.
    if (!task) return;
    const auto& where = PostmanImformationHelper::manager();
    search(routesearch, where.nowLatitude, where.nowLongtitude, task->orderStartLatitude,
           task->orderStartLongitude);
}

void NowWorkRouteMap::setLujingGuiHHua1() {
    if (!task) return;
    search(routesearch1, task->orderStartLatitude, task->orderStartLongitude,
           task->orderEndLatitude, task->orderEndLongitude);
}

void NowWorkRouteMap::onGetRidingRouteResult(RouteSearch*, const RidingRouteResult& result,
                                             int errorCode) {
    Log::line(QString::asprintf("骑行规划检索结果: %d", errorCode));
    // A success that holds no route draws nothing.
    if (errorCode == kRouteSearchNoError && !result.routes.isEmpty())
        drawRoute(result.routes.first());
    // Whatever the outcome, the first result starts the second search, once per page.
    if (!secondSearchSent_) {
        // secondSearchSent_ belongs to this object, so each map asks once. secondRouteRequested is
        // static and stays set for every page until clearFlags.
        secondSearchSent_ = true;
        secondRouteRequested = true;
        setLujingGuiHHua1();
    }
}

void NowWorkRouteMap::drawRoute(const RidingRouteLine& line) {
    if (!routeMapView) return;
    // Example with three steps: step 0 adds a start pin and a step pin, step 1 a step pin, and
    // step 2 an end pin and a step pin, five annotations in all.
    const int n = int(line.steps.size());
    qsizetype total = 0;
    for (int i = 0; i < n; ++i) {
        const RidingStep& step = line.steps[i];
        // The start is tested first: a route of one step has a start pin and no end pin.
        if (i == 0) {
            auto* start = new RouteAnnotation;
            start->setCoordinate(line.starting.location);
            start->type = RouteAnnotation::Start;
            routeMapView->addAnnotation(start);
        } else if (i == n - 1) {
            auto* end = new RouteAnnotation;
            end->setCoordinate(line.terminal.location);
            end->type = RouteAnnotation::End;
            routeMapView->addAnnotation(end);
        }
        auto* pin = new RouteAnnotation;
        pin->setCoordinate(step.entrace);
        pin->setTitle(step.instruction);
        // The step's direction is scaled by 30, so a direction of 3 gives a degree of 90.
        pin->degree = step.direction * 30;
        pin->type = RouteAnnotation::Step;
        routeMapView->addAnnotation(pin);
        total += step.pointsCount();
    }
    // One line of every step's points, in order; the polyline keeps its own copy.
    std::unique_ptr<MapPoint[]> points(new MapPoint[std::max<qsizetype>(total, 1)]);
    qsizetype at = 0;
    for (const RidingStep& step : line.steps)
        for (const MapPoint& p : step.points) points[at++] = p;
    Polyline* polyline = Polyline::polylineWithPoints(points.get(), int(total)).release();
    routeMapView->addOverlay(polyline);
    points.reset();
    mapViewFitPolyLine(polyline);
}

void NowWorkRouteMap::mapViewFitPolyLine(Polyline* polyline) {
    // Zooms out by 0.1 from the current level whenever the line has a point, for example 16 to
    // 15.9; the line's bounds are not used.
    if (!routeMapView || !polyline || polyline->pointCount() < 1) return;
    const float zoom = routeMapView->zoomLevel();
    routeMapView->setZoomLevel(zoom - 0.1f);
}

// Returns an empty string when the bundle folder is missing from the resources or the name is
// null; otherwise ":/", the bundle name, "/" and the file name.
QString NowWorkRouteMap::getMyBundlePath1(const QString& fileName) {
    // The app's resources stand for the main bundle's resource folder.
    loadMapKitBundle();
    const QString bundle = QStringLiteral(":/") + QLatin1String(kBundleName);
    if (!QDir(bundle).exists() || fileName.isNull()) return QString();
    return bundle + QLatin1Char('/') + fileName;
}

AnnotationView* NowWorkRouteMap::getRouteAnnotationView(MapView* mapView,
                                                        RouteAnnotation* annotation) {
    // Each pin type has its own reuse identifier, so a dequeued view already carries that type's
    // picture and offset. Any other type gets no view.
    QString identifier;
    switch (annotation->type) {
        case RouteAnnotation::Start:
            identifier = QStringLiteral("start_node");
            break;
        case RouteAnnotation::End:
            identifier = QStringLiteral("end_node");
            break;
        case RouteAnnotation::Step:
            identifier = QStringLiteral("route_node");
            break;
        default:
            return nullptr;
    }
    if (AnnotationView* reused = mapView->dequeueReusableAnnotationView(identifier)) {
        // A reused view keeps its picture.
        if (annotation->type == RouteAnnotation::Step) reused->setNeedsDisplay();
        reused->setAnnotation(annotation);
        return reused;
    }
    auto* view = new AnnotationView(annotation, identifier);
    switch (annotation->type) {
        case RouteAnnotation::Start:
            // Only the first start view created since the flags were last cleared receives the
            // courier picture here.
            if (!startPinImageGiven) {
                view->setImage(tasks::routeMapPicture(QLatin1String(tasks::kCourierPin)));
                startPinImageGiven = true;
            }
            // Raises the pin by half its height so its foot, not its middle, stands on the
            // coordinate.
            view->setCenterOffset(QPointF(0, -view->frameSize().height() / 2));
            break;
        case RouteAnnotation::End:
            // The first new end view gets the pick-up picture and every later new one the
            // receiving picture; a reused end view keeps whichever it had.
            if (!pickupPinImageGiven) {
                view->setImage(tasks::routeMapPicture(QLatin1String(tasks::kPickupPin)));
                pickupPinImageGiven = true;
            } else {
                view->setImage(tasks::routeMapPicture(QLatin1String(tasks::kReceivingPin)));
            }
            view->setCenterOffset(QPointF(0, -view->frameSize().height() / 2));
            break;
        default:
            view->setImage(platform::ui::imageNamed(getMyBundlePath1(kDirectionIcon)));
            // The direction icon is raised only a fifth of its height.
            view->setCenterOffset(QPointF(0, -0.2 * view->frameSize().height()));
            break;
    }
    view->setCanShowCallout(true);
    return view;
}

AnnotationView* NowWorkRouteMap::viewForAnnotation(MapView* mapView, Annotation* annotation) {
    // Any other annotation class gets null.
    if (auto* route = dynamic_cast<RouteAnnotation*>(annotation))
        return getRouteAnnotationView(mapView, route);
    return nullptr;
}

OverlayView* NowWorkRouteMap::viewForOverlay(MapView*, Overlay* overlay) {
    auto* polyline = dynamic_cast<Polyline*>(overlay);
    if (!polyline) return nullptr;
    auto* view = new PolylineView(polyline);
    // Cyan fill, blue stroke at 0.7 alpha, 3 points wide; every polyline overlay gets this look.
    view->setFillColor(QColor::fromRgbF(0, 1, 1, 1));
    view->setStrokeColor(QColor::fromRgbF(0, 0, 1, 0.7));
    view->setLineWidth(3.0);
    return view;
}

// A null table is ignored.
void NowWorkRouteMap::setTableScrolls(bool scrolls) {
    if (table_) table_->setScrollEnabled(scrolls);
}

void NowWorkRouteMap::mapViewDidFinishLoading(MapView*) { setTableScrolls(true); }

// While the map's region moves the table stops scrolling, so a pan on the map does not also scroll
// the page. The end of loading and the end of a region change turn scrolling back on.
void NowWorkRouteMap::regionWillChangeAnimated(MapView*, bool) { setTableScrolls(false); }

void NowWorkRouteMap::regionDidChangeAnimated(MapView*, bool) { setTableScrolls(true); }
