#pragma once
// A line through map points. It keeps its own copy of the points, so the caller may free
// its array as soon as the polyline is made.

#include <QVector>
#include <memory>

#include "platform/map/Overlay.h"

namespace platform::map {

class Polyline : public Overlay {
  public:
    // Null points or a negative count make an empty polyline.
    static std::unique_ptr<Polyline> polylineWithPoints(const MapPoint* points, int count);

    const MapPoint* points() const { return points_.constData(); }
    int pointCount() const { return int(points_.size()); }
    MapRect boundingMapRect() const override { return bounds_; }

  private:
    Polyline() = default;
    QVector<MapPoint> points_;
    MapRect bounds_;
};

}  // namespace platform::map
