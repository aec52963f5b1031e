#pragma once
// Draws a polyline: a stroke of the line width in the stroke colour (round joins and caps).
// The fill colour is kept for closed shapes; an open line is not filled.

#include <QColor>

#include "platform/map/Overlay.h"

namespace platform::map {

class Polyline;

class PolylineView : public OverlayView {
  public:
    explicit PolylineView(Polyline* polyline);

    Polyline* polyline() const;
    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& color) { fill_ = color; }
    QColor strokeColor() const { return stroke_; }
    void setStrokeColor(const QColor& color) { stroke_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }

    void draw(QPainter& painter, const MapViewport& viewport) const override;

  private:
    QColor fill_ = Qt::transparent;
    QColor stroke_ = QColor(0, 0, 255, 178);
    double lineWidth_ = 1.0;
};

}  // namespace platform::map
