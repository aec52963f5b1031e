#pragma once
// The riding route map of the current-task page, an object the page owns: the map view in
// the page's map holder with its red "刷新" button, the two riding route searches (courier to
// pick-up point, pick-up point to destination) and what their results draw: a pin at each
// route's start and end and at the start of every step (titled with the step's
// instruction), and one line per route. The page is the map's and the searchers' delegate
// through this object for as long as the page lives (also while it is covered), so no
// result is lost; the second search is sent at most once per page.
//
// The flags of the route drawing are one copy for all current-task pages: the second
// search was started, the courier picture was given to a start pin, the pick-up picture to
// an end pin. The page clears all three when it appears, and the two pin flags when its
// photos are cleared.
//
// The map switches the table's scrolling off while its region changes, so dragging or
// zooming the map never moves the card.
//
// Widget names: "routeMapView" (the map), "routeMapRefreshButton" ("刷新").

#include <QObject>
#include <QPointer>
#include <memory>
#include <QString>

#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/RouteSearch.h"
#include "platform/ui/Button.h"

class RouteAnnotation;

namespace platform::map {
class MapView;
class Polyline;
}  // namespace platform::map
namespace platform::ui {
class Button;
class TableView;
}  // namespace platform::ui

class OrderDetailHelper;

class NowWorkRouteMap : public QObject,
                        public platform::map::MapViewDelegate,
                        public platform::map::RouteSearchDelegate {
    Q_OBJECT
  public:
    static constexpr float kZoomLevel = 14.5f;
    // The map kit's resource bundle (a folder of the app's resources) and its direction icon.
    static inline const char* kBundleName = "MapKit.bundle";
    static inline const char* kDirectionIcon = "images/icon_direction@2x.png";

    static bool secondRouteRequested;
    static bool startPinImageGiven;
    static bool pickupPinImageGiven;
    static void clearFlags();
    static void clearPinFlags();

    // The map goes into `holder` (filling it); `table` is the page's table.
    NowWorkRouteMap(QWidget* holder, platform::ui::TableView* table, QObject* parent = nullptr);
    ~NowWorkRouteMap() override;

    // Builds the map (centred on the courier, zoom 14.5, gestures on), the "刷新" button and
    // the two searchers, then sends the first search.
    void build();
    // The map and both searchers take this object as their delegate (again).
    void connectDelegates();

    // The map and its button belong to the page's view, which deletes them before this
    // object goes when the page is destroyed: they are only watched.
    QPointer<platform::map::MapView> routeMapView;
    platform::map::RouteSearch* routesearch = nullptr;
    platform::map::RouteSearch* routesearch1 = nullptr;
    QPointer<platform::ui::Button> refreshButton;
    // The page's record of its task: the points the routes are searched between.
    std::shared_ptr<const OrderDetailHelper> task;
    bool secondSearchSent() const { return secondSearchSent_; }

    // "刷新": back to the courier's latest position; the zoom stays, nothing is searched.
    void buttonClick();
    void setLujingGuiHHua();   // courier -> pick-up point
    void setLujingGuiHHua1();  // pick-up point -> destination
    platform::map::AnnotationView* getRouteAnnotationView(platform::map::MapView* mapView,
                                                          RouteAnnotation* annotation);
    // The full path of a file of the map kit's bundle; null when the bundle is missing or
    // the name is null.
    static QString getMyBundlePath1(const QString& fileName);
    // After a route is drawn: the zoom level one tenth lower (when the line has a point).
    void mapViewFitPolyLine(platform::map::Polyline* polyline);

    // Route searches.
    void onGetRidingRouteResult(platform::map::RouteSearch* searcher,
                                const platform::map::RidingRouteResult& result,
                                int errorCode) override;
    // The map.
    platform::map::AnnotationView* viewForAnnotation(
        platform::map::MapView* mapView, platform::map::Annotation* annotation) override;
    platform::map::OverlayView* viewForOverlay(platform::map::MapView* mapView,
                                               platform::map::Overlay* overlay) override;
    void mapViewDidFinishLoading(platform::map::MapView* mapView) override;
    void regionWillChangeAnimated(platform::map::MapView* mapView, bool animated) override;
    void regionDidChangeAnimated(platform::map::MapView* mapView, bool animated) override;

  private:
    void search(platform::map::RouteSearch* searcher, double fromLatitude, double fromLongitude,
                double toLatitude, double toLongitude);
    void drawRoute(const platform::map::RidingRouteLine& line);
    void setTableScrolls(bool scrolls);

    QPointer<QWidget> holder_;
    QPointer<platform::ui::TableView> table_;
    bool secondSearchSent_ = false;
};
