#pragma once
// The pins of the riding route map by their bundle names, drawn here: the courier
// "paoke@3x", the pick-up point "quhuo_map@3x" and the destination "shouhuo_map@3x". A
// bundled image of that name wins when there is one. The same picture object is handed out
// for a name every time.

#include <QPixmap>
#include <QString>

namespace tasks {

inline constexpr const char* kCourierPin = "paoke@3x";
inline constexpr const char* kPickupPin = "quhuo_map@3x";
inline constexpr const char* kReceivingPin = "shouhuo_map@3x";

QPixmap routeMapPicture(const QString& name);

}  // namespace tasks
