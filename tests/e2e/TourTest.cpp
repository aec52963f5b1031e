#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "EndToEnd.h"

class TourEndToEnd : public EndToEnd {};

// The whole tour, as `scripts/run --tour` runs it (with the speech double): every step
// passes, and the service sees the day's requests in their order.
TEST_F(TourEndToEnd, TheTourRunsAndTheServiceSeesTheDayInOrder) {
    QFile file(QStringLiteral(COURIER_SOURCE_DIR "/tour/tour.drive"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    launch();
    const auto result = drive(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(result.ok);
    EXPECT_GE(result.screenshots.size(), 40);

    QStringList paths;
    for (const auto& r : service->requests()) paths << QString::fromStdString(r.path);
    // Steps in their order; the requests of one step that go out together (the push id and
    // the profile after the sign-in) are compared as a set.
    const QList<QStringList> steps = {{"/code"},
                                      {"/login"},
                                      {"/postman/pushid", "/profile"},
                                      {"/postman/setup"},
                                      {"/postman/order/catch"}};
    int at = -1;
    for (const QStringList& step : steps) {
        int last = at;
        for (const QString& path : step) {
            const int found = paths.indexOf(path, at + 1);
            EXPECT_GT(found, at) << path.toStdString() << " after position " << at << " in "
                                 << paths.join(' ').toStdString();
            last = std::max(last, found);
        }
        at = last;
    }
    // The grabbed errand is the one carried to the end: arrived at, photographed, taken and
    // delivered with the receiver's code.
    const auto catches = service->requestsTo("/postman/order/catch");
    ASSERT_EQ(catches.size(), 2u);
    // The other grabbed order was cancelled with the courier's reason.
    const auto cancels = service->requestsTo("/postman/order/cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(
        QJsonDocument::fromJson(QByteArray::fromStdString(cancels[0].body)).object().value("id"),
        QJsonDocument::fromJson(QByteArray::fromStdString(catches[1].body)).object().value("id"));
    const std::string grabbed = QJsonDocument::fromJson(QByteArray::fromStdString(catches[0].body))
                                    .object()
                                    .value("id")
                                    .toString()
                                    .toStdString();
    const QJsonObject errand = *service->service().order(grabbed);
    EXPECT_EQ(errand.value("state").toInt(), 5);
    EXPECT_EQ(errand.value("postmanPics").toArray().size(), 1);
    // Its task page drew both riding routes over the service's map tiles.
    EXPECT_GE(std::count_if(paths.begin(), paths.end(),
                            [](const QString& p) { return p.startsWith("/route/v1/bicycle/"); }),
              2);
    EXPECT_GT(service->service().tilesServed(), 0u);
    for (const char* path : {"/postman/order/arrive", "/postman/order/take"})
        EXPECT_EQ(service->requestsTo(path).size(), 1u) << path;
    // The batch: grabbed, picked up as a bundle, its two members delivered one by one (each
    // with its receiver's code) after the errand's own delivery.
    EXPECT_EQ(service->requestsTo("/postman/order/batch/catch").size(), 1u);
    EXPECT_EQ(service->requestsTo("/postman/order/batch/take").size(), 1u);
    EXPECT_EQ(service->requestsTo("/postman/order/sendto").size(), 3u);

    // The provider's first job ends finished with the customer's evaluation read back; the
    // second is cancelled by the provider with the reason typed; the third was refused.
    EXPECT_EQ(service->requestsTo("/postman/business/catch").size(), 2u);
    EXPECT_EQ(service->service().job("70001")->value("state").toInt(), 5);
    const QJsonObject cancelled = *service->service().job("70002");
    EXPECT_EQ(cancelled.value("state").toInt(), -1);
    EXPECT_EQ(cancelled.value("cancelReason").toString(),
              QString::fromUtf8("客户改约到下周, 无法按时上门"));
    EXPECT_FALSE(service->requestsTo("/business/detail").empty());
    const auto jobRefusals = service->requestsTo("/postman/business/refuse");
    ASSERT_EQ(jobRefusals.size(), 1u);
    EXPECT_NE(jobRefusals[0].target.find("id=70003"), std::string::npos) << jobRefusals[0].target;
    // An errand offer refused, and both kinds of nearby lists asked for.
    EXPECT_EQ(service->requestsTo("/postman/order/refuse").size(), 1u);
    EXPECT_FALSE(service->requestsTo("/order/list").empty());
    EXPECT_FALSE(service->requestsTo("/business/details").empty());

    // The personal centre: the account password checked, the month's figures, credit and
    // points asked for, a web page of the service shown.
    ASSERT_EQ(service->requestsTo("/postman/verify").size(), 1u);
    for (const char* path : {"/postman/situation", "/postman/credit", "/postman/points", "/notice",
                             "/postman/suggestion/list", "/postman/bill"})
        EXPECT_FALSE(service->requestsTo(path).empty()) << path;
    // The feedback sent and the SMS referral, each once.
    ASSERT_EQ(service->requestsTo("/postman/suggestion").size(), 1u);
    const auto referrals = service->requestsTo("/refer/phone");
    ASSERT_EQ(referrals.size(), 1u);
    EXPECT_NE(referrals[0].target.find("13800000399"), std::string::npos);
    EXPECT_FALSE(service->requestsTo("/views/webview/rule.html").empty() &&
                 service->requestsTo("/views/weixin/service.html").empty())
        << "no web page asked for";

    // The card bound and 300 withdrawn from 2680.5.
    const auto withdrawals = service->requestsTo("/postman/withdraw");
    ASSERT_EQ(withdrawals.size(), 1u);
    EXPECT_DOUBLE_EQ(service->courier("30003").balance, 2380.5);

    // Three profile changes: the errand runner's application, the bank card, the provider's
    // application with the items chosen before it.
    const auto modifies = service->requestsTo("/postman/modify");
    ASSERT_EQ(modifies.size(), 3u);
    EXPECT_NE(modifies[1].body.find("6222020200112233445"), std::string::npos);
    EXPECT_EQ(service->courier("30002").state, 1);
    EXPECT_FALSE(service->requestsTo("/business/category/list").empty());
    EXPECT_EQ(service->requestsTo("/postman/business/choose").size(), 1u);
}
