#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "EndToEnd.h"
#include "platform/log/Log.h"
#include "platform/store/UserDefaults.h"

class PrivacyLogEndToEnd : public EndToEnd {};

namespace {

// A courier's morning against the local service and the real broker: the SMS sign-in, on
// duty with position reports, an offer pushed for an order whose customers have names, phone
// numbers, flats and a note, the grab, the order's detail and the arrival.
const char* kDrive = R"(say the guide, then the sign-in by SMS
post ${apiBase}/admin/couriers {"id":"40061","phone":"13800000461","name":"李跑客","state":2}
tap-at pageControl 330 15
advance 0.5
tap-at pageControl 330 15
advance 0.5
tap-at pageControl 330 15
advance 0.5
tap guidePage4
advance 1
wait-push 10
type registerPhoneNumber 13800000461
tap getCodeButton
fetch CODE ${apiBase}/admin/code?phone=13800000461&type=0 code
wait-text 已发送成功 10
advance 1
type registerVerificationCode ${CODE}
tap loginButton
wait-name HomePageViewController 10
advance 1
wait 0.5
advance 1
wait 0.5
say on duty, two position reports
tap circleButton
wait-text 听单中 10
advance 21
wait 0.5
advance 1
say an offer near the courier, grabbed
post ${apiBase}/admin/orders {"courierId":"40061","type":1,"startLatitude":34.7476123,"startLongitude":113.6253456,"start":"郑州市金水区花园路","startAddr2":"7号院3单元502","end":"郑州市二七区","endAddr2":"德化街9号楼1单元301","name":"张三丰","phone":"13912345678","userName":"王小明","userPhone":"13712345678","fromPhone":"13612345678","remark":"到了打我电话13912345678，门口放着"}
wait-text 抢单 10
wait-speech 10
tap circleButton
wait-name WorkDetailsViewController 10
advance 1
wait 0.5
advance 1
say the arrival
tap NowWorkTotalButton
wait-text 已取货 10
wait 0.5
advance 1
)";

}  // namespace

// The whole log of that morning holds none of the people's data nor the secrets, and still
// shows what the app did: each request's method and path, and each reply's state.
TEST_F(PrivacyLogEndToEnd, TheLogShowsWhatTheAppDidNeverWhomFor) {
    launch();
    ASSERT_TRUE(drive(QString::fromUtf8(kDrive)).ok);
    // A push message whose record holds a person's data, also as JSON inside a string, a
    // name in Latin letters as a record's number and as a key.
    const std::string courierId = "40061";
    ASSERT_TRUE(waitFor([&] { return !service->courier(courierId).pushId.empty(); }));
    const QJsonObject extras{
        {"id", "9"},
        {"name", QStringLiteral("张三丰")},
        {"orderId", "minxiaoheng"},
        {"zhangsanfeng", 1},
        {"payload", QStringLiteral(R"({"sessionId":"PUSHSECRET","phone":"13912345678"})")}};
    std::string error;
    ASSERT_TRUE(
        service->publishMessage(service->courier(courierId).pushId, "jobstatus", extras, &error))
        << error;
    ASSERT_TRUE(waitFor([] {
        return !platform::Log::captured().filter(QStringLiteral("<key, 7>:<JSON text")).isEmpty();
    }));

    const QString log = platform::Log::captured().join('\n');
    const QString session = platform::UserDefaults::standard().stringForKey("cookie");
    // The SMS code as the app sent it.
    const auto logins = service->requestsTo("/login");
    ASSERT_FALSE(logins.empty());
    const QString code = QJsonDocument::fromJson(QByteArray::fromStdString(logins.front().body))
                             .object()
                             .value("loginInfo")
                             .toObject()
                             .value("code")
                             .toString();
    ASSERT_EQ(code.size(), 6);
    QStringList data = {
        // The courier's and the customers' numbers, names, flats and note.
        "13800000461", "13912345678", "13712345678", "13612345678", "李跑客", "张三丰", "王小明",
        "7号院3单元502", "德化街9号楼", "到了打我电话", "门口放着", "minxiaoheng", "zhangsanfeng",
        // Their positions (the courier stands at 34.7466,113.6253) and the order's.
        "34.746", "113.625", "34.747", "113.6253",
        // Secrets: the SMS code, the session, the push registration and what a push held.
        code, "PUSHSECRET", QString::fromStdString(service->courier(courierId).pushId)};
    // The session as the cookie store keeps it ("JSESSIONID=value; ...", or the value).
    const QString sessionValue = session.contains(QLatin1Char('='))
                                     ? session.section(QLatin1Char('='), 1).section(';', 0, 0)
                                     : session;
    ASSERT_GE(sessionValue.size(), 8);
    data << sessionValue;
    for (const QString& datum : data)
        EXPECT_FALSE(log.contains(datum)) << "the log holds " << datum.toStdString();
    // No number anywhere has more than two digits after its point (a position finer than
    // about a kilometre).
    static const QRegularExpression fine(QStringLiteral("(?<![0-9.])[0-9]+\\.[0-9]{3,}(?![.0-9])"));
    const QRegularExpressionMatch m = fine.match(log);
    EXPECT_FALSE(m.hasMatch()) << m.captured().toStdString();

    // What the app did is still there: method and path, each reply's state and keys, the
    // position reports, the push.
    for (const char* seen :
         {"POST http://127.0.0.1", "/login {", "POST /login -> 200 {", "GET /profile -> 200",
          "/postman/position -> 200", "位置上报: 读到位置", "\"state\":0",
          "位置上报 msg:", "POST /postman/order/catch -> 200", "/postman/order/arrive", "extras: {",
          "content_type <text, 9>", "<JSON text {\"phone\":<text, 11>,\"sessionId\":<text, 10>}>"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(seen))) << "the log lacks " << seen;
    // The grabbed order's number, as its digest: the same in the offer and in the grab.
    const auto catches = service->requestsTo("/postman/order/catch");
    ASSERT_FALSE(catches.empty());
    const QJsonValue orderId =
        QJsonDocument::fromJson(QByteArray::fromStdString(catches.front().body))
            .object()
            .value("id");
    const QString digest = platform::Log::shownField(
        "orderId", orderId.isString() ? orderId.toString() : QString::number(orderId.toInteger()));
    EXPECT_TRUE(digest.startsWith(QStringLiteral("<id "))) << digest.toStdString();
    EXPECT_GE(log.count(digest), 2) << digest.toStdString();
    if (HasFailure()) ADD_FAILURE() << log.toStdString();
}
