/*
 * Guards GeographicLib's WGS-84 inverse solution: the coordinates are checked first, and only the
 * distance output of Inverse is returned.
 */
#include "platform/location/Geodesy.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <limits>

namespace platform {

double geodesicDistanceMetres(double latitude1, double longitude1, double latitude2,
                              double longitude2) {
    const bool valid = std::isfinite(latitude1) && std::isfinite(longitude1) &&
                       std::isfinite(latitude2) && std::isfinite(longitude2) &&
                       std::fabs(latitude1) <= 90 && std::fabs(latitude2) <= 90;
    // NaN carries on to the caller, where a comparison such as `moved < limit` is false.
    if (!valid) return std::numeric_limits<double>::quiet_NaN();
    double metres = 0;
    GeographicLib::Geodesic::WGS84().Inverse(latitude1, longitude1, latitude2, longitude2, metres);
    return metres;
}

}  // namespace platform
