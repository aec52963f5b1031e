#pragma once
// What a map view asks of and tells its delegate. Every method has a default, so a
// delegate implements only what it needs. The delegate is not owned; whoever sets it
// clears it before going away.

namespace platform::map {

class Annotation;
class AnnotationView;
class MapView;
class Overlay;
class OverlayView;

class MapViewDelegate {
  public:
    virtual ~MapViewDelegate() = default;

    // The view of an annotation, asked once when it is added; a new view or one taken from
    // mapView->dequeueReusableAnnotationView. The map owns what is returned. Null: the
    // map's own pin.
    virtual AnnotationView* viewForAnnotation(MapView* mapView, Annotation* annotation);
    // The view of an overlay, asked once when it is added; the map owns it. Null: the
    // overlay is not drawn.
    virtual OverlayView* viewForOverlay(MapView* mapView, Overlay* overlay);

    // The tiles of the first region shown have arrived (or failed, or none are configured).
    virtual void mapViewDidFinishLoading(MapView* mapView);
    // Around every change of the centre or the zoom, by code or by a gesture.
    virtual void regionWillChangeAnimated(MapView* mapView, bool animated);
    virtual void regionDidChangeAnimated(MapView* mapView, bool animated);
};

}  // namespace platform::map
