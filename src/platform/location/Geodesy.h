#pragma once
// Metres between two coordinates: the geodesic on the WGS-84 ellipsoid (GeographicLib's
// inverse solution, which agrees with Vincenty's formula where that converges and also
// solves nearly antipodal points).

namespace platform {

// Degrees in, metres out. NaN when a value is not finite or a latitude lies outside
// -90..90 (longitudes of any size wrap).
double geodesicDistanceMetres(double latitude1, double longitude1, double latitude2,
                              double longitude2);

}  // namespace platform
