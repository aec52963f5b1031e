#include <gtest/gtest.h>

#include <QFile>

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
    EXPECT_GE(result.screenshots.size(), 20);

    QStringList paths;
    for (const auto& r : service->requests()) paths << QString::fromStdString(r.path);
    int at = -1;
    for (const char* path : {"/code", "/login", "/postman/pushid", "/profile", "/postman/setup",
                             "/postman/order/catch"}) {
        const int next = paths.indexOf(path, at + 1);
        EXPECT_GT(next, at) << path << " after position " << at << " in "
                            << paths.join(' ').toStdString();
        at = next;
    }
    ASSERT_EQ(service->requestsTo("/postman/modify").size(), 1u);
    EXPECT_EQ(service->courier("30002").state, 1);
}
