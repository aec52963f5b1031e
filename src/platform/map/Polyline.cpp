/*
 * Builds polylines from a copy of the caller's map points, together with their bounding rectangle.
 * PolylineView draws them by projecting each point into view coordinates from the viewport's
 * centre, scale and size, then stroking the result. The out-of-line destructors of the Overlay
 * base classes are defined here as well.
 */
#include "platform/map/Polyline.h"

#include <QPainter>
#include <QPolygonF>

#include "platform/map/PolylineView.h"

namespace platform::map {

Overlay::~Overlay() = default;
OverlayView::~OverlayView() = default;

// A null array or a count of zero or less leaves the points empty and the bounds
// default-constructed.
std::unique_ptr<Polyline> Polyline::polylineWithPoints(const MapPoint* points, int count) {
    std::unique_ptr<Polyline> line(new Polyline);
    if (points && count > 0) {
        line->points_ = QVector<MapPoint>(points, points + count);
        line->bounds_ = map::boundingMapRect(points, count);
    }
    return line;
}

PolylineView::PolylineView(Polyline* polyline) : OverlayView(polyline) {}

Polyline* PolylineView::polyline() const { return static_cast<Polyline*>(overlay()); }

void PolylineView::draw(QPainter& painter, const MapViewport& viewport) const {
    const Polyline* line = polyline();
    if (!line || line->pointCount() == 0 || lineWidth_ <= 0) return;
    const int n = line->pointCount();
    const MapPoint* points = line->points();
    // The transform is done here rather than by QPainter so that large map coordinates
    // keep their precision.
    const double s = viewport.scale();
    // Example: with scale 2, a 400-wide view and centre x 1000, dx = 200 - 2000 = -1800, so a
    // point at x 1000 lands at 2000 - 1800 = 200, the middle of the view.
    const double dx = viewport.size.width() / 2.0 - viewport.center.x * s;
    const double dy = viewport.size.height() / 2.0 - viewport.center.y * s;
    QPolygonF polygon(n);
    QPointF* out = polygon.data();
    for (int i = 0; i < n; ++i) out[i] = QPointF(points[i].x * s + dx, points[i].y * s + dy);
    QPen pen(stroke_, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one-point line is drawn as a single dot with the round pen.
    if (n == 1)
        painter.drawPoint(out[0]);
    else
        painter.drawPolyline(polygon);
}

}  // namespace platform::map
