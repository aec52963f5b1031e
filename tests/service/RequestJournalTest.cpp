// The local service's request log stays bounded whatever clients send.
#include "RequestJournal.h"
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

using service::RecordedRequest;
using service::RequestJournal;

// Large bodies, signed in or not, to a route or to no route: the log keeps the start of each
// and the length that came.
TEST(RequestJournalTest, LargeBodiesAreCutToTheirStart) {
    LocalServiceFixture local;
    ServiceClient client(local.baseUrl());
    const std::string large(3 * 1024 * 1024, 'x');
    for (const char* path : {"/login", "/no/such/route"}) client.post(path, large);

    const auto logged = local.requests();
    ASSERT_EQ(logged.size(), 2u);
    for (const RecordedRequest& r : logged) {
        EXPECT_EQ(r.body.size(), RequestJournal::kBodyCut) << r.path;
        EXPECT_EQ(r.bodySize, large.size()) << r.path;
        EXPECT_EQ(r.body, large.substr(0, RequestJournal::kBodyCut)) << r.path;
    }
    const QJsonArray listed = client.get("/admin/requests").json().value("requests").toArray();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].toObject().value("bodySize").toInteger(), qint64(large.size()));
}

// Past the byte cap the oldest requests go; the newest stay, in order.
TEST(RequestJournalTest, TheOldestGoPastTheByteCap) {
    const std::size_t cut = 100, cap = 20000;
    RequestJournal journal(cut, cap);
    auto request = [](int i) {
        RecordedRequest r;
        r.method = "POST";
        r.path = "/p" + std::to_string(i);
        r.target = r.path;
        r.body = std::string(1000, 'b');
        r.form["field"] = std::string(1000, 'f');
        return r;
    };
    for (int i = 0; i < 1000; ++i) journal.record(request(i));

    const auto kept = journal.all();
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size() * (sizeof(RecordedRequest) + 2 * cut), cap);
    const int first = 1000 - int(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].path, "/p" + std::to_string(first + int(i)));
        EXPECT_EQ(kept[i].body.size(), cut);
        EXPECT_EQ(kept[i].bodySize, 1000u);
        EXPECT_EQ(kept[i].form.at("field").size(), cut);
    }

    // Clearing frees the whole budget again.
    journal.clear();
    for (int i = 0; i < int(kept.size()); ++i) journal.record(request(i));
    EXPECT_EQ(journal.all().size(), kept.size());
}

}  // namespace
