// Request bodies made from records: which keys they carry.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "Printers.h"
#include "core/records/RequestBodies.h"
#include "core/records/WorkState.h"
#include "platform/net/Mapper.h"

using platform::Mapper;

namespace {

// Unreadable expected text gives an empty object, so a typo there fails the comparison instead of
// passing silently.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

// Without a city code, the position carries no cityCode key, while the empty sessionId is still
// written as "".
TEST(RequestBodies, SmsSignInWithoutCityCode) {
    const RegisterModel body =
        RequestBodies::smsSignIn("13800000000", "1234", QString(), 113.625, 34.75);
    EXPECT_EQ(Mapper::toJson(body), object(R"({
        "action": "Login", "dev": 0,
        "loginInfo": {"phone": "13800000000", "mode": 1, "code": "1234", "sessionId": "",
                      "clientType": 2},
        "position": {"longitude": 113.625, "latitude": 34.75, "mapType": 1}})"));
}

// A given city code goes into position.cityCode.
TEST(RequestBodies, SmsSignInWithCityCode) {
    const QJsonObject body =
        Mapper::toJson(RequestBodies::smsSignIn("13800000000", "1234", "410100", 113.625, 34.75));
    EXPECT_EQ(body["position"].toObject()["cityCode"], QJsonValue("410100"));
}

// Automatic sign-in uses mode 2 and dev 1, carries the session id instead of a code, and fills a
// fixed cityCode.
TEST(RequestBodies, AutomaticSignIn) {
    const RegisterModel body =
        RequestBodies::automaticSignIn("13800000000", "ABCDEF", 113.625, 34.75);
    EXPECT_EQ(Mapper::toJson(body), object(R"({
        "action": "Login", "dev": 1,
        "loginInfo": {"phone": "13800000000", "mode": 2, "sessionId": "ABCDEF", "clientType": 2},
        "position": {"longitude": 113.625, "latitude": 34.75, "cityCode": "0371",
                     "mapType": 1}})"));
}

// Zero coordinates and a zero work value are written, not dropped, matching the mapper's rule that
// zero numbers are written.
TEST(RequestBodies, PositionReportAndDutyChangeKeepZeros) {
    EXPECT_EQ(Mapper::toJson(RequestBodies::positionReport(0, 0)),
              object(R"({"longitude": 0, "latitude": 0, "cityCode": "0371", "mapType": 1})"));
    EXPECT_EQ(Mapper::toJson(WorkState{}), object(R"({"work": 0})"));
}
