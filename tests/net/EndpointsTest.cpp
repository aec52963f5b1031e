#include <gtest/gtest.h>

#include "core/Endpoints.h"
#include "platform/settings/Settings.h"
#include "support/AppTestEnv.h"

class EndpointsTest : public AppTestEnv {};

// Query values that carry outside text are encoded, so that a value can never add a
// parameter or change the path; an absent value is sent as "(null)".
TEST_F(EndpointsTest, OutsideValuesStayInsideTheirQueryValue) {
    platform::Settings::shared().set(QStringLiteral("apiBase"), QStringLiteral("http://h:9/"));
    const QString hostile = QStringLiteral("7&type=1#/../x y");
    const QString encoded = QStringLiteral("7%26type%3D1%23%2F..%2Fx%20y");
    const struct {
        QString actual, expected;
    } cases[] = {
        {api::code(hostile, 0), "http://h:9/code?phone=" + encoded + "&type=0"},
        {api::code(QString(), 1), "http://h:9/code?phone=(null)&type=1"},
        {api::profile(hostile), "http://h:9/profile?id=" + encoded + "&type=2"},
        {api::batchCatch(hostile), "http://h:9/postman/order/batch/catch?id=" + encoded},
        {api::businessRefuse(QString()), "http://h:9/postman/business/refuse?id=(null)"},
        {api::orderDetail(hostile), "http://h:9/order/detailWithPostman?id=" + encoded},
        {api::referPhone(QStringLiteral("+86 1")), "http://h:9/refer/phone?phone=%2B86%201"},
        {api::refer(hostile), "http://h:9/refer?postmanId=" + encoded},
        {api::situation(QStringLiteral("2024-01-01 00:00"), QString()),
         "http://h:9/postman/situation?from=2024-01-01%2000%3A00&to=(null)"},
        // Several job ids: each one encoded on its own, joined by plain commas.
        {api::businessDetails({QStringLiteral("a,b"), QString(), QStringLiteral("c")}),
         "http://h:9/business/details?id=a%2Cb,,c"},
        {api::businessDetails({}), "http://h:9/business/details?id=(null)"},
        {api::nearbyOrders(1, 10, 113.5, 34.75),
         "http://h:9/order/list?page=1&limit=10&longitude=113.500000&latitude=34.750000"},
        {api::ownOrders(4), "http://h:9/postman/order/list?page=1&limit=10000&state=4"},
        {api::businessList(2), "http://h:9/postman/business/list?page=1&limit=150&type=2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}
