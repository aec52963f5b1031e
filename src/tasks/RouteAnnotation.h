#pragma once
// A pin of the riding route map: where a route starts (type 0), where it ends (type 1) or
// where one of its steps starts (type 4, titled with the step's instruction). The same
// numbering keeps 2 (bus stop), 3 (rail station) and 5 (waypoint), which riding routes
// never make.

#include "platform/map/Annotation.h"

class RouteAnnotation : public platform::map::PointAnnotation {
  public:
    enum Type : qint32 { Start = 0, End = 1, BusStop = 2, RailStation = 3, Step = 4, Waypoint = 5 };

    qint32 type = Start;
    // A step pin's direction as the route search reports it, times 30 (degrees); 0 otherwise.
    qint32 degree = 0;
};
