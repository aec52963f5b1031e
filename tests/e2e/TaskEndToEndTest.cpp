#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "EndToEnd.h"

class TaskEndToEnd : public EndToEnd {};

// An errand task with the real broker and the local service, as tour/task.drive runs it: a
// far order's arrival refused by distance, then an order near the courier grabbed, arrived
// at, given two goods photos through the photo sheet (the map folded and opened on the way),
// taken, and delivered with the receiver's code read from the service; "继续接单" ends on a
// fresh home screen. The screenshots show each card, the sheet and the folded card.
TEST_F(TaskEndToEnd, AnOrderFromTheGrabToTheDelivery) {
    QFile file(QStringLiteral(COURIER_SOURCE_DIR "/tour/task.drive"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    launch();
    const auto result = drive(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.screenshots.size(), 13);

    auto body = [](const service::RecordedRequest& r) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
    };
    const auto catches = service->requestsTo("/postman/order/catch");
    ASSERT_EQ(catches.size(), 2u);
    const std::string far = body(catches[0]).value("id").toString().toStdString();
    const std::string near = body(catches[1]).value("id").toString().toStdString();
    EXPECT_EQ(service->service().order(far)->value("state").toInt(), 3) << "left where it was";
    EXPECT_TRUE(service->requestsTo("/postman/order/cancel").empty());
    ASSERT_EQ(service->requestsTo("/postman/order/arrive").size(), 1u);
    EXPECT_EQ(body(service->requestsTo("/postman/order/arrive")[0]).value("id").toString(),
              QString::fromStdString(near));
    ASSERT_EQ(service->requestsTo("/img/upload").size(), 2u);
    ASSERT_EQ(service->requestsTo("/postman/order/take").size(), 1u);
    ASSERT_EQ(service->requestsTo("/postman/order/sendto").size(), 1u);

    const QJsonObject order = *service->service().order(near);
    EXPECT_EQ(order.value("state").toInt(), 5);
    EXPECT_FALSE(order.value("arriveAt").toString().isEmpty());
    EXPECT_FALSE(order.value("takeingAt").toString().isEmpty());
    EXPECT_FALSE(order.value("sendAt").toString().isEmpty());
    EXPECT_EQ(order.value("postmanPics").toArray().size(), 2);
}
