// Reading Nominatim reverse-geocoding replies: which name counts as the city.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "platform/location/ReverseGeocoder.h"

using namespace platform;

// Each case pairs a reply with the code and city parseReply should give; the expected cities fall
// through city, town, county, then state, and a blank or non-text name is skipped.
TEST(ReverseGeocoderReply, TakesTheCityAsTheServiceNamesIt) {
    const struct {
        const char* name;
        const char* reply;
        // The expected return: a reply with no "address" object counts as a bad reply, and an
        // address with no usable name counts as not found.
        int error;
        const char* city;
    } cases[] = {
        {"city", R"({"address":{"suburb":"金水区","city":"郑州市","state":"河南省"}})",
         kGeoCodeNoError, "郑州市"},
        {"a municipality may stand as the state only",
         R"({"address":{"suburb":"东城区","state":"北京市","country":"中国"}})", kGeoCodeNoError,
         "北京市"},
        {"town before county", R"({"address":{"town":"巩义市","county":"某县","state":"河南省"}})",
         kGeoCodeNoError, "巩义市"},
        {"county before state", R"({"address":{"county":"中牟县","state":"河南省"}})",
         kGeoCodeNoError, "中牟县"},
        {"a blank city falls through", R"({"address":{"city":" ","state":"上海市"}})",
         kGeoCodeNoError, "上海市"},
        {"a city that is no text falls through", R"({"address":{"city":7,"town":"新郑市"}})",
         kGeoCodeNoError, "新郑市"},
        {"no place", R"({"error":"Unable to geocode"})", kGeoCodeNotFound, ""},
        {"an address without any city", R"({"address":{"country":"中国","country_code":"cn"}})",
         kGeoCodeNotFound, ""},
        {"no address", R"({"place_id":1})", kGeoCodeBadReply, ""},
        {"an array", "[1,2]", kGeoCodeBadReply, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonDocument doc = QJsonDocument::fromJson(c.reply);
        ReverseGeoCodeResult result;
        // An array document goes in as an array value, so the "[1,2]" case reaches parseReply as a
        // non-object and expects kGeoCodeBadReply.
        const QJsonValue value =
            doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        EXPECT_EQ(ReverseGeocoder::parseReply(value, &result), c.error);
        // The city is checked on failing cases too, where the table expects it empty.
        EXPECT_EQ(result.addressDetail.city, QString::fromUtf8(c.city));
    }
}
