#pragma once
// A slippy map as a widget: raster tiles in the XYZ scheme under the "tileBase" setting
// (drawn on a plain background while none is set or a tile is missing), overlays above
// them, then the annotation views, then the selected pin's callout; child widgets (buttons)
// lie on top. The zoom level is fractional: tiles of the nearest whole level are scaled.
//
// Gestures, when enabled: dragging pans (mouse or one finger), two fingers pinch-zoom
// around their midpoint, the wheel zooms around the pointer, a double click zooms in one
// level; a tap on a pin selects it (its callout shows its annotation's title) and a tap
// elsewhere clears the selection. Every change of the region is bracketed by the
// delegate's region-will-change and region-did-change.
//
// Annotations and overlays are owned by the map. The delegate is asked for the view of
// each exactly once, in the order they are added, and the map keeps that view for the
// annotation's life; a removed annotation's view goes to the reuse queue.

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/map/MapGeometry.h"

namespace platform::map {

class Annotation;
class AnnotationView;
class MapViewDelegate;
class Overlay;
class OverlayView;

class MapView : public QWidget {
    Q_OBJECT
  public:
    static constexpr float kMinZoomLevel = 3.0f;
    static constexpr float kMaxZoomLevel = 19.0f;
    static constexpr int kTileSize = 256;

    explicit MapView(QWidget* parent = nullptr);
    ~MapView() override;

    MapViewDelegate* delegate() const { return delegate_; }
    void setDelegate(MapViewDelegate* delegate) { delegate_ = delegate; }

    LocationCoordinate2D centerCoordinate() const;
    void setCenterCoordinate(LocationCoordinate2D coordinate, bool animated = false);
    MapPoint centerMapPoint() const { return center_; }
    float zoomLevel() const { return zoom_; }
    // Clamped to kMinZoomLevel..kMaxZoomLevel.
    void setZoomLevel(float zoomLevel);

    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // Both of the above.
    void setGesturesEnabled(bool enabled);

    // Annotations, in the order added. add takes ownership; remove destroys the annotation.
    void addAnnotation(Annotation* annotation);
    void removeAnnotation(Annotation* annotation);
    QList<Annotation*> annotations() const;
    AnnotationView* viewForAnnotation(const Annotation* annotation) const;
    // A view waiting under that identifier (its prepareForReuse called), or null.
    AnnotationView* dequeueReusableAnnotationView(const QString& identifier);
    void selectAnnotation(Annotation* annotation, bool animated = false);
    void deselectAnnotation(Annotation* annotation, bool animated = false);
    Annotation* selectedAnnotation() const { return selected_; }

    // Overlays, in the order added (drawn in that order). add takes ownership.
    void addOverlay(Overlay* overlay);
    void removeOverlay(Overlay* overlay);
    QList<Overlay*> overlays() const;
    OverlayView* viewForOverlay(const Overlay* overlay) const;

    // View point of a coordinate and back.
    QPointF convertCoordinate(LocationCoordinate2D coordinate) const;
    LocationCoordinate2D convertPoint(QPointF viewPoint) const;
    MapViewport viewport() const;

    // Tiles: the XYZ URL of a tile ("" while no tile base is set), and the state of the
    // tiles of the region in view.
    static QString tileUrl(int z, int x, int y);
    int tilesInView() const;
    int tilesLoaded() const;
    bool isLoaded() const { return loaded_; }
    // The picture the map holds for a tile (null when it holds none); a tile is decoded at
    // the size the map draws it, whatever size the server sends.
    QPixmap tile(int z, int x, int y) const;
    QSize tilePixelSize() const;

    // Draws the map (without child widgets) into `painter`, whose origin is the view's.
    void drawMap(QPainter& painter, const QRect& area);
    // For benches: draw with the tiles given instead of fetching (key = "z/x/y").
    void setTileForTests(int z, int x, int y, const QPixmap& tile);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    struct Entry;
    struct OverlayEntry;
    struct TileKey;
    void changeRegion(MapPoint center, double zoom, bool byGesture);
    void beginGesture();
    void endGesture();
    void zoomAround(QPointF anchor, double zoom);
    void requestTiles();
    void tileArrived(quint64 key, const QPixmap& tile);
    void checkLoaded();
    int tileZoom() const;
    QList<quint64> visibleTileKeys() const;
    Annotation* annotationAt(QPointF viewPoint) const;
    void tap(QPointF viewPoint);

    MapViewDelegate* delegate_ = nullptr;
    MapPoint center_;
    double zoom_ = 12;
    bool zoomEnabled_ = true;
    bool scrollEnabled_ = true;

    std::vector<std::unique_ptr<Entry>> annotations_;
    QHash<const Annotation*, Entry*> entryOf_;  // the entry of each annotation on the map
    QHash<QString, QList<AnnotationView*>> reuseQueue_;
    Annotation* selected_ = nullptr;
    std::vector<std::unique_ptr<OverlayEntry>> overlays_;

    QHash<quint64, QPixmap> tiles_;
    QHash<quint64, qint64> failedAt_;  // clock time of a failed fetch
    QHash<quint64, bool> requested_;
    QString tileBase_;
    bool shownOnce_ = false;
    bool loaded_ = false;
    bool loadReported_ = false;

    // Gesture state.
    bool pressed_ = false;
    bool panning_ = false;
    bool inGesture_ = false;
    QPointF pressPos_, lastPos_;
    double pinchStartDistance_ = 0;
    double pinchStartZoom_ = 0;
};

}  // namespace platform::map
