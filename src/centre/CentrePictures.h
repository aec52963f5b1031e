#pragma once
// The personal centre's pictures by their bundle names. The bundle has none of them, so
// they are drawn here, once, at the scale their name gives (the "@3x" of a name is its
// device pixel ratio): the mine page's menu icons and default head photo, the service's
// logo in the middle of the referral codes, and the picture a referral share carries.
//
//   centre::picture("wode_jianyi_icon@3x")   // a bundle picture of that name wins

#include <QPixmap>
#include <QString>

namespace centre {

// The picture of that name: the bundle's when it has one, else the drawn one; null for a
// name neither knows.
QPixmap picture(const QString& name);

}  // namespace centre
