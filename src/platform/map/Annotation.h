#pragma once
// What a map marks: a coordinate with an optional title (shown in the pin's callout).
// A map view owns the annotations added to it.

#include <QString>

#include "platform/map/MapGeometry.h"

namespace platform::map {

class Annotation {
  public:
    virtual ~Annotation();
    virtual LocationCoordinate2D coordinate() const = 0;
    // Null: no title (and no callout).
    virtual QString title() const { return QString(); }
};

// An annotation that holds its coordinate and title.
class PointAnnotation : public Annotation {
  public:
    PointAnnotation() = default;
    LocationCoordinate2D coordinate() const override { return coordinate_; }
    void setCoordinate(LocationCoordinate2D coordinate) { coordinate_ = coordinate; }
    QString title() const override { return title_; }
    void setTitle(const QString& title) { title_ = title; }

  private:
    LocationCoordinate2D coordinate_;
    QString title_;
};

}  // namespace platform::map
