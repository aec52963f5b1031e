/*
 * Answers reverse-geocoding queries from a fixed in-process table of cities. reverseReply parses
 * and range-checks both coordinate texts, asks nearestCity for the closest table entry within 100
 * km using the haversine distanceMetres, and builds a compact JSON reply in the shape of a
 * Nominatim jsonv2 result. encodePolyline separately turns a flat latitude/longitude array into
 * polyline text at five decimal places.
 */
#include "Geo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace service::geo {

namespace {

// Each row holds name, province, ISO code, zone code, then latitude and longitude in degrees;
// because nearestCity compares with <=, a later row wins a tie.
constexpr City kCities[] = {
    {"郑州市", "河南省", "CN-HA", "410100", 34.7466, 113.6253},
    {"开封市", "河南省", "CN-HA", "410200", 34.7971, 114.3076},
    {"洛阳市", "河南省", "CN-HA", "410300", 34.6197, 112.4540},
    {"北京市", "北京市", "CN-BJ", "110100", 39.9042, 116.4074},
    {"上海市", "上海市", "CN-SH", "310100", 31.2304, 121.4737},
    {"广州市", "广东省", "CN-GD", "440100", 23.1291, 113.2644},
    {"深圳市", "广东省", "CN-GD", "440300", 22.5431, 114.0579},
    {"武汉市", "湖北省", "CN-HB", "420100", 30.5928, 114.3055},
    {"西安市", "陕西省", "CN-SN", "610100", 34.3416, 108.9398},
};
// Also serves as the starting best distance, so a point exactly 100 km from a city still matches
// it.
constexpr double kCityRadiusMetres = 100000;

// A decimal number filling the whole text, within the range.
std::optional<double> parseCoordinate(const std::string& text, double limit) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // strtod skips leading whitespace, but end must reach the end of the text, so "34.7 " or
    // "34.7x" fail; infinity, NaN and values past the limit (90 for latitude, 180 for longitude)
    // also fail.
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || std::fabs(value) > limit)
        return std::nullopt;
    return value;
}

std::string toJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Seven decimals as text, e.g. 34.7466 gives "34.7466000".
QString fixed(double value) { return QString::number(value, 'f', 7); }

}  // namespace

// Haversine on a mean Earth radius, so one degree of latitude is about 111,195 m; std::min keeps
// asin's argument at or below 1 when rounding pushes it over.
double distanceMetres(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRadius = 6371008.8;
    constexpr double kRad = M_PI / 180.0;
    double dLat = (lat2 - lat1) * kRad, dLon = (lon2 - lon1) * kRad;
    double a =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

// Linear over all rows; the result is a copy of the row.
std::optional<City> nearestCity(double latitude, double longitude) {
    const City* best = nullptr;
    double bestDistance = kCityRadiusMetres;
    for (const City& city : kCities) {
        double d = distanceMetres(latitude, longitude, city.latitude, city.longitude);
        if (d <= bestDistance) {
            bestDistance = d;
            best = &city;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

std::string reverseReply(const std::string& latText, const std::string& lonText, int& status) {
    auto lat = parseCoordinate(latText, 90);
    auto lon = parseCoordinate(lonText, 180);
    if (!lat || !lon) {
        status = 400;
        return toJson(
            {{"error", QJsonObject{{"code", 400},
                                   {"message", "Parameter 'lat' and 'lon' must be numbers."}}}});
    }
    // Valid coordinates far from every city still get status 200, with the error object as the
    // body.
    status = 200;
    auto city = nearestCity(*lat, *lon);
    if (!city) return toJson({{"error", "Unable to geocode"}});
    QString name = QString::fromUtf8(city->name);
    QString province = QString::fromUtf8(city->province);
    QJsonObject address{{"city", name},
                        {"ISO3166-2-lvl4", city->iso},
                        {"country", QString::fromUtf8("中国")},
                        {"country_code", "cn"}};
    // When the province equals the city, as for 北京市, there is no "state", and display_name is
    // "北京市, 中国" instead of "郑州市, 河南省, 中国".
    if (province != name) address.insert("state", province);
    QString display = province == name ? name + QString::fromUtf8(", 中国")
                                       : name + ", " + province + QString::fromUtf8(", 中国");
    // Ids come from the zone code: "410100" gives osm_id 410100 and place_id 510100. The bounding
    // box spans the city centre ±0.5°.
    QJsonObject reply{
        {"place_id", qint64(100000 + std::atoi(city->zone))},
        {"licence", "Local test data"},
        {"osm_type", "relation"},
        {"osm_id", qint64(std::atoi(city->zone))},
        {"lat", fixed(city->latitude)},
        {"lon", fixed(city->longitude)},
        {"category", "boundary"},
        {"type", "administrative"},
        {"place_rank", 12},
        {"importance", 0.6},
        {"addresstype", "city"},
        {"name", name},
        {"display_name", display},
        {"address", address},
        {"boundingbox", QJsonArray{fixed(city->latitude - 0.5), fixed(city->latitude + 0.5),
                                   fixed(city->longitude - 0.5), fixed(city->longitude + 0.5)}},
    };
    return toJson(reply);
}

// latLon holds points pairs of (latitude, longitude); each value is rounded to 1e-5 degrees and
// written as a delta from the same coordinate of the previous point, with the first point compared
// against 0.
std::string encodePolyline(const double* latLon, int points) {
    std::string out;
    long long previous[2] = {0, 0};
    for (int i = 0; i < points; ++i) {
        for (int k = 0; k < 2; ++k) {
            long long value = std::llround(latLon[2 * i + k] * 1e5);
            long long delta = value - previous[k];
            previous[k] = value;
            // Zigzag: the delta is shifted left one bit and inverted when negative, so 1 becomes 2
            // and -1 becomes 1.
            unsigned long long bits =
                delta < 0 ? ~((unsigned long long)delta << 1) : (unsigned long long)delta << 1;
            // Emits 5-bit chunks, low bits first, with 0x20 set on every chunk but the last, each
            // offset by 63 into printable ASCII: a delta of 1 becomes 'A' and -1 becomes '@'.
            while (bits >= 0x20) {
                out.push_back(char((0x20 | (bits & 0x1f)) + 63));
                bits >>= 5;
            }
            out.push_back(char(bits + 63));
        }
    }
    return out;
}

}  // namespace service::geo
