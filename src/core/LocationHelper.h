#pragma once
// Keeps the courier's position current for the whole process: runs a location source
// (10 m distance filter, nearest-ten-metres accuracy), writes every fix into
// PostmanImformationHelper, reverse-geocodes it into homePostmanCity and posts
// "stateBJ" once per process, after the first city is known. It reports nothing to the
// server. It also gives the distance that the offer card, the nearby list and the
// current task show: metres between the courier and a point on the WGS-84 ellipsoid.

#include <QObject>
#include <QPointer>

#include "platform/location/LocationSource.h"
#include "platform/location/ReverseGeocoder.h"

class LocationHelper : public QObject {
    Q_OBJECT
  public:
    static constexpr double kDistanceFilterMetres = 10.0;
    static constexpr auto kDesiredAccuracy = platform::LocationAccuracy::NearestTenMeters;

    static LocationHelper& manager();
    // A fresh helper and a process that has not yet announced its city (tests only).
    static void resetForTests();

    // Starts location updates with a new source in place of the running one; called at
    // launch and by every home screen that loads.
    void usingTheLocation();
    // A fix from the source: stores it, latitude first, and starts a reverse geocoding.
    void didUpdateUserLocation(const platform::LocationFix& userLocation);
    // One reverse geocoding of the stored position, replacing a search still running.
    void setGeoCodeSearch1();
    void onGetReverseGeoCodeResult(platform::ReverseGeocoder* searcher,
                                   const platform::ReverseGeoCodeResult& result, int errorCode);

    platform::LocationSource* locationService() const { return locService_; }
    platform::ReverseGeocoder* geoCodeSearch() const { return geoCodeSearch_; }
    // Whether "stateBJ" has been posted in this process.
    static bool cityAnnounced();

    // Metres between the courier's position (nowLatitude, nowLongtitude) and a point.
    static double distanceFromCourier(double latitude, double longitude);
    // Metres between two points (WGS-84 geodesic); NaN when a value is not finite, a
    // latitude lies outside -90..90, or either point is 0, 0 (a position not known).
    static double metresBetween(double latitude1, double longitude1, double latitude2,
                                double longitude2);

  private:
    LocationHelper() = default;
    void dropSource();
    QPointer<platform::LocationSource> locService_;
    QPointer<platform::ReverseGeocoder> geoCodeSearch_;
};
