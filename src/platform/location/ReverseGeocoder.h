#pragma once
// Reverse geocoding through a Nominatim-compatible service ("geocoderBase" setting):
// GET {base}/reverse?format=jsonv2&lat=..&lon=.. . One geocoder answers one search at a
// time; destroying it drops the answer of a search still on its way.

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace platform {

class RequestManager;

struct GeoAddressDetail {
    QString city;      // the city as the service names it ("郑州市", "北京市")
    QString province;  // state / province
    QString district;  // county or city district
    QString country;
    QString countryCode;
};

struct ReverseGeoCodeResult {
    double latitude = 0;  // the point that was resolved
    double longitude = 0;
    QString address;  // the service's display name
    GeoAddressDetail addressDetail;
};

enum ReverseGeoCodeError {
    kGeoCodeNoError = 0,
    kGeoCodeNotFound = 1,      // the service knows no place there, or no city for it
    kGeoCodeNetworkError = 2,  // no reply, an HTTP error or a reply that is not JSON
    kGeoCodeBadReply = 3,      // JSON, but not a reverse-geocoding result
};

class ReverseGeocoder : public QObject {
    Q_OBJECT
  public:
    explicit ReverseGeocoder(QObject* parent = nullptr);

    // Starts a search for the point. False (and no result later) when it cannot be sent:
    // an invalid coordinate, no usable geocoder base, or a search already running.
    bool reverseGeoCode(double latitude, double longitude);
    bool isSearching() const { return searching_; }

    // Reads a reply body into `result`; the error code says what was wrong with it.
    static ReverseGeoCodeError parseReply(const QJsonValue& reply, ReverseGeoCodeResult* result);
    // The city of an address: "city", else "town", "municipality", "county",
    // "state_district", "state" (a municipality such as Beijing may stand as the state).
    static QString cityOf(const QJsonObject& address);

  signals:
    void resultReady(platform::ReverseGeocoder* searcher,
                     const platform::ReverseGeoCodeResult& result, int errorCode);

  private:
    RequestManager* requests_;
    bool searching_ = false;
};

}  // namespace platform
