// A batch order end to end, with the real parts: the local service pushes it through a
// mosquitto broker of the test's own, the MQTT client hands it to the home screen, and
// tour/batch.drive grabs it, picks the bundle up, delivers each member with the code the
// service sent to that member's receiver, shares, opens the order detail table and goes
// back to work. The service then holds the batch finished. Screenshots go to
// COURIER_SHOTS_DIR when it is set.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>

#include "EndToEnd.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareKit.h"

namespace {

class BatchEndToEnd : public EndToEnd, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        EndToEnd::SetUp();
        auto& settings = platform::Settings::shared();
        settings.set("shareKey", "test-share-key");
        settings.set("wechatAppId", "wx0123456789abcdef");
        settings.set("qqAppId", "100000001");
        platform::ShareKit::shared().resetForTests();
    }
    void TearDown() override {
        platform::ShareKit::shared().resetForTests();
        EndToEnd::TearDown();
    }
};

}  // namespace

TEST_P(BatchEndToEnd, PushedGrabbedPickedUpEachMemberDeliveredAndFinished) {
    const int type = GetParam();
    const std::string courierId = launchOnDuty("13812345678");
    ASSERT_FALSE(courierId.empty());

    QFile file(QStringLiteral(COURIER_SOURCE_DIR "/tour/batch.drive"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString shots = qEnvironmentVariable("COURIER_SHOTS_DIR");
    DriveScript runner(clock, shots.isEmpty()
                                  ? out.path()
                                  : QDir(shots).filePath(QStringLiteral("batch-type%1").arg(type)));
    runner.setVariable("courierId", QString::fromStdString(courierId));
    runner.setVariable("batchType", QString::number(type));
    const DriveScript::Result result = runner.run(QString::fromUtf8(file.readAll()), "batch.drive");
    ASSERT_TRUE(result.ok) << result.error.toStdString() << "\n"
                           << result.log.join('\n').toStdString();
    ASSERT_EQ(result.screenshots.size(), 7);
    for (const QString& path : result.screenshots) {
        const QImage shot(path);
        ASSERT_FALSE(shot.isNull()) << path.toStdString();
        EXPECT_EQ(shot.width() * 667, shot.height() * 375) << path.toStdString();
    }

    // The service: the batch grabbed by this courier, picked up once, each member delivered
    // with its own receiver's code, and the batch finished.
    const auto grabs = service->requestsTo("/postman/order/batch/catch");
    ASSERT_EQ(grabs.size(), 1u);
    const std::string batchId = grabs.front().target.substr(grabs.front().target.find("id=") + 3);
    const auto batch = service->service().batch(batchId);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->value("type").toInt(), type);
    EXPECT_EQ(batch->value("state").toInt(), 5);
    EXPECT_EQ(service->requestsTo("/postman/order/batch/take").size(), 1u);
    const auto deliveries = service->requestsTo("/postman/order/sendto");
    ASSERT_EQ(deliveries.size(), 2u);
    for (const auto& member : batch->value("orders").toArray()) {
        const std::string id = member.toObject().value("id").toString().toStdString();
        EXPECT_EQ(service->service().order(id)->value("state").toInt(), 5) << id;
    }
    for (const char* phone : {"13900000101", "13900000102"}) {
        bool asked = false;
        for (const auto& r : service->requestsTo("/code"))
            asked |= r.target == std::string("/code?phone=") + phone + "&type=1";
        EXPECT_TRUE(asked) << phone;
    }
    // Shared once, to the app chosen in the sheet.
    ASSERT_EQ(platform::ShareKit::shared().sharedItems().size(), 1);
    EXPECT_EQ(platform::ShareKit::shared().sharedItems().front().content.url.path(),
              "/views/webview/share.html");
}

INSTANTIATE_TEST_SUITE_P(BatchAndEnRoute, BatchEndToEnd, ::testing::Values(1, 2));
