#pragma once
// Shapes laid over the map (under the pins), and the views that draw them. A map view
// owns the overlays added to it and the views its delegate gives for them.

#include "platform/map/MapGeometry.h"

class QPainter;

namespace platform::map {

class Overlay {
  public:
    virtual ~Overlay();
    virtual MapRect boundingMapRect() const = 0;
};

class OverlayView {
  public:
    explicit OverlayView(Overlay* overlay) : overlay_(overlay) {}
    virtual ~OverlayView();
    OverlayView(const OverlayView&) = delete;
    OverlayView& operator=(const OverlayView&) = delete;

    Overlay* overlay() const { return overlay_; }
    virtual void draw(QPainter& painter, const MapViewport& viewport) const = 0;

  private:
    Overlay* overlay_;
};

}  // namespace platform::map
