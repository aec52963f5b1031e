// What the card shows and the announcer says, as pure functions of the records.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <cmath>

#include "OffersTestEnv.h"
#include "core/PostmanImformationHelper.h"
#include "dispatch/offers/OfferAnnouncement.h"
#include "platform/net/Mapper.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/ui/Label.h"

#include <QFileInfo>

using namespace offers;
using platform::Mapper;

namespace {

class Announcement : public OffersTestEnv {};

// Builds an order model the same way the app reads a pushed record. It takes the environment's
// JSON for the given sub-kind, merges the overrides into it, and maps the result through Mapper.
// Wrongly typed overrides therefore go through the mapper's own conversion rules.
InOrderDetailModel order(qint64 type, const QJsonObject& overrides = {}) {
    return Mapper::toRecord<InOrderDetailModel>(OffersTestEnv::orderRecord(type, overrides));
}

// Keeps a batch and its member orders side by side, because composeBatch takes both and the
// empty-batch test checks the member list on its own.
struct BatchParts {
    InBatchOrderDetailModel batch;
    QList<InOrderDetailModel> members;
};
// members defaults to 2. Passing 0 gives a batch whose orders array maps to an empty member list,
// as BatchWithoutMembersUsesItsOwnStartAndNoDestination asserts.
BatchParts batch(qint64 type, int members = 2, const QJsonObject& overrides = {}) {
    BatchParts parts;
    parts.batch = Mapper::toRecord<InBatchOrderDetailModel>(
        OffersTestEnv::batchRecord(type, members, overrides));
    parts.members = Mapper::toRecords<InOrderDetailModel>(parts.batch.orders);
    return parts;
}

// Builds a job (business) model from the environment's job record, with the overrides merged in
// before mapping.
InBusinessDetailModel job(const QJsonObject& overrides = {}) {
    return Mapper::toRecord<InBusinessDetailModel>(OffersTestEnv::jobRecord(overrides));
}

}  // namespace

// Each case pairs one compose call with the exact announcement it must produce, character for
// character. The spacing around commas and before 公里 differs between the buy forms and the others,
// so those spaces belong to each format. A full-time order (second argument true) drops the 跑腿费用
// clause, but buy still reads out the advance.
TEST_F(Announcement, EveryFormatWithItsArgumentsInOrder) {
    struct Case {
        const char* name;
        std::function<OfferContent()> compose;
        const char* announcement;
    };
    // Nulling addr1 leaves the job's address without its detail part, so 金水区经三路3号院 is read as
    // 金水区经三路.
    const QJsonObject noDetail{{"addr1", QJsonValue::Null}};
    const Case cases[] = {
        {"deliver, full-time", [] { return composeOrder(order(1), true); },
         "请注意,有新的订单,帮我送,从金水区花园路1号到二七区大学路2号大约3.3公里"},
        {"deliver", [] { return composeOrder(order(1), false); },
         "请注意,有新的订单,帮我送,跑腿费用为12.50元,从金水区花园路1号到二七区大学路2号大约3."
         "3公里"},
        {"buy, full-time", [] { return composeOrder(order(2), true); },
         "请注意,有新的订单,帮我买,本次需垫付金额为 "
         "30.00元,从金水区花园路1号到二七区大学路2号大约3.3 公里"},
        {"buy", [] { return composeOrder(order(2), false); },
         "请注意,有新的订单,帮我买,跑腿费用为12.50元, 本次需垫付金额为 30.00元, "
         "从金水区花园路1号到二七区大学路2号大约3.3 公里"},
        {"fetch, full-time", [] { return composeOrder(order(3), true); },
         "请注意,有新的订单,帮我取,从金水区花园路1号到二七区大学路2号大约3.3公里"},
        {"fetch", [] { return composeOrder(order(3), false); },
         "请注意,有新的订单,帮我取,跑腿费用为12.50元,从金水区花园路1号到二七区大学路2号大约3."
         "3公里"},
        {"batch",
         [] {
             auto b = batch(1, 3);
             return composeBatch(b.batch, b.members, PushPath::CustomMessage, false);
         },
         "请注意, 有新的订单, 批量单, 共3个订单, 总里程为7.3公里, "
         "从金水区花园路1号到二七区大学路2号"},
        {"batch, full-time",
         [] {
             // The full-time flag changes nothing for a batch: the expected text is identical to
             // the case above.
             auto b = batch(1, 3);
             return composeBatch(b.batch, b.members, PushPath::CustomMessage, true);
         },
         "请注意, 有新的订单, 批量单, 共3个订单, 总里程为7.3公里, "
         "从金水区花园路1号到二七区大学路2号"},
        {"en-route",
         [] {
             // Sub-kind 2 is read out as 顺风单. The remote-notification path leaves the announcement
             // text the same as the custom-message path would.
             auto b = batch(2);
             return composeBatch(b.batch, b.members, PushPath::RemoteNotification, false);
         },
         "请注意, 有新的订单, 顺风单, 共2个订单, 总里程为7.3公里, "
         "从金水区花园路1号到二七区大学路2号"},
        {"job with address detail", [] { return composeBusiness(job(), PushPath::CustomMessage); },
         "请注意,有新的服务,服务费用为88.5元,地址为金水区经三路3号院"},
        {"job without address detail",
         [noDetail] { return composeBusiness(job(noDetail), PushPath::CustomMessage); },
         "请注意,有新的服务,服务费用为88.5元,地址为金水区经三路"},
    };
    // SCOPED_TRACE prefixes any failure with the case name, so a mismatch points at its row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OfferContent content = c.compose();
        // Every listed kind must be presentable, or the card and speech would not be shown at all.
        EXPECT_TRUE(content.presentable);
        EXPECT_EQ(content.announcement, QString::fromUtf8(c.announcement));
    }
}

// The card fields per kind. Full-time deliver and fetch hide the price entirely. Full-time buy
// still shows the advance amount on its own. Batches show no real-time mark and no price, and put
// the count and total mileage in the remark line. Only the job shows a category, the business mark
// and start/end icons.
TEST_F(Announcement, CardTextsByKind) {
    struct Case {
        const char* name;
        std::function<OfferContent()> compose;
        const char* typeImage;
        const char* typeText;
        bool realTime, category, mark, priceShown;
        const char* price;
        const char* remark;
        const char* start;
        const char* startIcon;
        const char* endIcon;
    };
    // Field order follows the Case struct: type image, type text, then the realTime, category,
    // mark and priceShown flags, then price, remark, start, startIcon and endIcon.
    const Case cases[] = {
        {"deliver, full-time", [] { return composeOrder(order(1), true); }, "song_icon@3x",
         "帮我送", true, false, false, false, "", "备注: 轻放", "金水区花园路1号", "", ""},
        {"deliver", [] { return composeOrder(order(1), false); }, "song_icon@3x", "帮我送", true,
         false, false, true, "跑腿费 12.50 元", "备注: 轻放", "金水区花园路1号", "", ""},
        {"buy, full-time", [] { return composeOrder(order(2), true); }, "mai_icon@3x", "帮我买",
         true, false, false, true, "本次需垫付金额为 30.00 元", "备注: 轻放", "金水区花园路1号", "",
         ""},
        {"buy", [] { return composeOrder(order(2), false); }, "mai_icon@3x", "帮我买", true, false,
         false, true, "跑腿费 12.50 元, 本次需垫付 30.00 元", "备注: 轻放", "金水区花园路1号", "",
         ""},
        {"fetch, full-time", [] { return composeOrder(order(3), true); }, "qu_icon@3x", "帮我取",
         true, false, false, false, "", "备注: 轻放", "金水区花园路1号", "", ""},
        {"fetch", [] { return composeOrder(order(3), false); }, "qu_icon@3x", "帮我取", true, false,
         false, true, "跑腿费 12.50 元", "备注: 轻放", "金水区花园路1号", "", ""},
        {"batch",
         [] {
             auto b = batch(1, 3);
             return composeBatch(b.batch, b.members, PushPath::CustomMessage, false);
         },
         "piliang_icon@3x", "批量单", false, false, false, false, "", "共3单, 总共7.3公里",
         "金水区花园路1号", "", ""},
        {"en-route",
         [] {
             auto b = batch(2);
             return composeBatch(b.batch, b.members, PushPath::CustomMessage, false);
         },
         "shunfeng_icon@3x", "顺风单", false, false, false, false, "", "共2单, 总共7.3公里",
         "金水区花园路1号", "", ""},
        {"job", [] { return composeBusiness(job(), PushPath::CustomMessage); }, "fuwu_icon@3x",
         "家政服务", false, true, true, true, "预付金额 : 88.50 元", "备注: 带工具",
         "金水区经三路3号院", "dizhi_icon@3x", "dianhua_icon@3x"},
    };
    // Each field is compared separately, so a failure names exactly which card text is off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OfferContent content = c.compose();
        EXPECT_EQ(content.typeImage, QString::fromUtf8(c.typeImage));
        EXPECT_EQ(content.typeText, QString::fromUtf8(c.typeText));
        EXPECT_EQ(content.realTimeShown, c.realTime);
        EXPECT_EQ(content.categoryShown, c.category);
        EXPECT_EQ(content.businessMarkShown, c.mark);
        EXPECT_EQ(content.priceShown, c.priceShown);
        EXPECT_EQ(content.priceText, QString::fromUtf8(c.price));
        EXPECT_EQ(content.remarkText, QString::fromUtf8(c.remark));
        EXPECT_EQ(content.startText, QString::fromUtf8(c.start));
        EXPECT_EQ(content.startIcon, QString::fromUtf8(c.startIcon));
        EXPECT_EQ(content.endIcon, QString::fromUtf8(c.endIcon));
    }
    // The category text has no column in the table, so it is checked once here for the job record.
    EXPECT_EQ(composeBusiness(job(), PushPath::CustomMessage).categoryText,
              QStringLiteral("日常保洁"));
}

// Distances at or below 100 m stay in metres; anything above switches to kilometres, both with one
// decimal. For example, 100.0 gives 100.0 米, while 100.1 gives 0.1 公里, and 1549 gives 1.5 公里 after
// rounding.
TEST_F(Announcement, DistanceIsMetresUpTo100AndKilometresBeyond) {
    struct Case {
        double metres;
        const char* number;
        const char* unit;
    } const cases[] = {
        {0.0, "0.0", "米"},     {42.26, "42.3", "米"},   {100.0, "100.0", "米"},
        {100.1, "0.1", "公里"}, {1549.0, "1.5", "公里"}, {12345.6, "12.3", "公里"},
    };
    // SCOPED_TRACE takes the metre value, so the failing row is named by its input.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        const DistanceForms forms = distanceForms(c.metres);
        EXPECT_EQ(forms.number, QString::fromUtf8(c.number));
        EXPECT_EQ(forms.unit, QString::fromUtf8(c.unit));
    }
    // NaN means no distance is known. It must produce empty number and unit strings rather than a
    // printed NaN.
    const DistanceForms none = distanceForms(std::nan(""));
    EXPECT_TRUE(none.number.isEmpty());
    EXPECT_TRUE(none.unit.isEmpty());
}

TEST_F(Announcement, DistanceIsTheGeodesicFromTheCourierToThePickUp) {
    // The courier's position lives in a shared singleton, and the order's distance is measured
    // from it to the order's start coordinates. It has to be set before composing.
    auto& where = PostmanImformationHelper::manager();
    where.nowLatitude = 34.75;
    where.nowLongtitude = 113.65;
    // 0.0004 degrees of latitude: about 44 m; 0.001: about 111 m.
    OfferContent near =
        composeOrder(order(1, {{"startLatitude", 34.7504}, {"startLongitude", 113.65}}), false);
    // The tolerance of 0.2 m allows for the earth model the geodesic uses. The displayed text must
    // still round to 44.4.
    EXPECT_NEAR(near.distanceMetres, 44.4, 0.2);
    EXPECT_EQ(near.distance.number, QStringLiteral("44.4"));
    EXPECT_EQ(near.distance.unit, QStringLiteral("米"));
    // A difference of 0.001° is about 111 m, which is past the 100 m limit, so it shows as 0.1 公里.
    OfferContent far =
        composeOrder(order(1, {{"startLatitude", 34.751}, {"startLongitude", 113.65}}), false);
    EXPECT_EQ(far.distance.number, QStringLiteral("0.1"));
    EXPECT_EQ(far.distance.unit, QStringLiteral("公里"));
}

TEST_F(Announcement, FieldsThatDependOnThePath) {
    // The courier stands exactly at the batch's own start. A distance measured from the batch
    // start would therefore be 0, and any non-zero value must come from a member's start.
    auto& where = PostmanImformationHelper::manager();
    where.nowLatitude = 34.76;  // at the batch's own start
    where.nowLongtitude = 113.65;
    // toMember is the distance to a member start at (34.80, 113.70). The en-route batch on the
    // remote path must report exactly this value.
    const double toMember = metresFromCourier(34.80, 113.70);

    auto enRoute = batch(2);
    EXPECT_NEAR(composeBatch(enRoute.batch, enRoute.members, PushPath::RemoteNotification, false)
                    .distanceMetres,
                toMember, 1e-6);
    // On the custom-message path the same en-route batch reports no distance (0).
    EXPECT_EQ(
        composeBatch(enRoute.batch, enRoute.members, PushPath::CustomMessage, false).distanceMetres,
        0.0);
    // A plain batch (sub-kind 1) reports 0 even on the remote path. Only en-route batches measure
    // to a member.
    auto plain = batch(1);
    EXPECT_EQ(composeBatch(plain.batch, plain.members, PushPath::RemoteNotification, false)
                  .distanceMetres,
              0.0);

    // On the remote path a job's end line is shown and carries the phone number. On the
    // custom-message path it is hidden.
    const OfferContent remoteJob = composeBusiness(job(), PushPath::RemoteNotification);
    EXPECT_TRUE(remoteJob.endShown);
    EXPECT_EQ(remoteJob.endText, QStringLiteral("13800001111"));
    const OfferContent customJob = composeBusiness(job(), PushPath::CustomMessage);
    EXPECT_FALSE(customJob.endShown);
}

TEST_F(Announcement, BatchWithoutMembersUsesItsOwnStartAndNoDestination) {
    auto& where = PostmanImformationHelper::manager();
    where.nowLatitude = 34.76;
    where.nowLongtitude = 113.65;
    // Both push paths are checked, because the member-based distance applies only to one of them.
    for (PushPath path : {PushPath::RemoteNotification, PushPath::CustomMessage}) {
        // The ASSERT stops the loop if the mapper produced members after all, since every later
        // check relies on the list being empty.
        auto empty = batch(2, 0);
        ASSERT_TRUE(empty.members.isEmpty());
        const OfferContent c = composeBatch(empty.batch, empty.members, path, false);
        EXPECT_TRUE(c.presentable);
        EXPECT_EQ(c.distanceMetres, 0.0);
        EXPECT_EQ(c.startText, QStringLiteral("金水区花园路1号"));
        EXPECT_TRUE(c.endText.isEmpty());
        // With no members and no destination, the announcement still keeps its 到 and ends there,
        // with the count read as 0.
        EXPECT_EQ(
            c.announcement,
            QStringLiteral(
                "请注意, 有新的订单, 顺风单, 共0个订单, 总里程为7.3公里, 从金水区花园路1号到"));
    }
}

// Order sub-kinds 0 and 4, and batch sub-kind 3, are outside the known kinds. They compose to
// content that is not presentable.
TEST_F(Announcement, UnknownSubKindsAreNotPresentable) {
    EXPECT_FALSE(composeOrder(order(4), false).presentable);
    EXPECT_FALSE(composeOrder(order(0), false).presentable);
    auto b = batch(3);
    EXPECT_FALSE(composeBatch(b.batch, b.members, PushPath::CustomMessage, false).presentable);
}

TEST_F(Announcement, RecordTextsAreNeverReadAsFormats) {
    // Record texts full of %-specifiers must be copied literally. startAddr2 is nulled so the
    // start text is only the start field. The end field %.2f is followed by its own address part
    // 大学路2号.
    const OfferContent c = composeOrder(order(1, {{"start", "%@%s%n%d"},
                                                  {"startAddr2", QJsonValue::Null},
                                                  {"remark", "100%"},
                                                  {"end", "%.2f"}}),
                                        false);
    EXPECT_EQ(c.startText, QStringLiteral("%@%s%n%d"));
    EXPECT_EQ(c.remarkText, QStringLiteral("备注: 100%"));
    EXPECT_EQ(
        c.announcement,
        QStringLiteral(
            "请注意,有新的订单,帮我送,跑腿费用为12.50元,从%@%s%n%d到%.2f大学路2号大约3.3公里"));
    // Only the format's own specifiers are filled, in order. %ld takes 3, %.1f rounds 2.26 to 2.3,
    // %@ with an empty QString leaves two adjacent spaces, and %% becomes %.
    EXPECT_EQ(fillFormat(QStringLiteral("%ld单 %.1f公里 %@ 100%%"), {qint64(3), 2.26, QString()}),
              QStringLiteral("3单 2.3公里  100%"));
}

TEST_F(Announcement, WronglyTypedFieldsMapByTheRules) {
    // Numbers as texts and texts as numbers, as the mapper reads them.
    const OfferContent c = composeOrder(
        order(1, {{"type", "1"}, {"shipping", "8"}, {"start", 12}, {"mileage", true}}), false);
    EXPECT_TRUE(c.presentable);
    EXPECT_EQ(c.priceText, QStringLiteral("跑腿费 8.00 元"));
    EXPECT_EQ(c.startText, QStringLiteral("12花园路1号"));
    EXPECT_TRUE(c.announcement.endsWith(QStringLiteral("大约1.0公里")));
}

// Amounts and mileages no errand can have are read as absent (0), never read out as numbers
// hundreds of digits long; amounts within the limits stay as they are.
TEST_F(Announcement, ImpossibleAmountsAreReadAsAbsent) {
    struct Case {
        const char* name;
        std::function<OfferContent()> compose;
        const char* spoken;  // a part of the announcement
    };
    // Only the kMaxAmountYuan case is within the limits and is spoken as 100000.00. Ten times
    // that, 1e308 and a negative fee all read as 0. The job price uses one decimal, as in 88.5元.
    const Case cases[] = {
        {"fee 1e308",
         [] {
             return composeOrder(order(1, {{"shipping", 1e308}}), false);
         },
         "跑腿费用为0.00元"},
        {"fee -1e12",
         [] {
             return composeOrder(order(3, {{"shipping", -1e12}}), false);
         },
         "跑腿费用为0.00元"},
        {"mileage 1e300",
         [] {
             return composeOrder(order(1, {{"mileage", 1e300}}), true);
         },
         "大约0.0公里"},
        {"advance at the limit",
         [] {
             return composeOrder(order(2, {{"price", kMaxAmountYuan}}), true);
         },
         "本次需垫付金额为 100000.00元"},
        {"advance beyond it",
         [] {
             return composeOrder(order(2, {{"price", kMaxAmountYuan * 10}}), true);
         },
         "本次需垫付金额为 0.00元"},
        {"job price 1e308",
         [] {
             return composeBusiness(job({{"price", 1e308}}), PushPath::CustomMessage);
         },
         "服务费用为0.0元"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OfferContent content = c.compose();
        EXPECT_TRUE(content.announcement.contains(QString::fromUtf8(c.spoken)))
            << content.announcement.toStdString();
        // The length bounds of 120 and 40 characters fail if a huge number were written out digit
        // by digit.
        EXPECT_LT(content.announcement.size(), 120);
        EXPECT_LT(content.priceText.size(), 40);
    }
}

// One announcement is bounded: a pushed offer with an address of 60 000 characters is cut
// on the card, its audio stays within the bound (and so does what synthesis holds), and the
// offer after it is announced as usual.
TEST_F(Announcement, AnOverlongOfferStaysWithinTheBoundAndTheNextIsAnnounced) {
    // This test drives a whole home screen on duty instead of a compose function, so announcement,
    // synthesis and countdown run together.
    OfferHome* home = makeHome();
    home->setOnDuty(true);
    auto espeakOwned = std::make_unique<platform::EspeakBackend>();
    // The raw pointer is taken before the move, because espeakOwned is empty once setBackend has
    // taken ownership.
    platform::EspeakBackend* espeak = espeakOwned.get();
    platform::SpeechSynthesizer::shared().setBackend(std::move(espeakOwned));
    QList<qint64> durations;
    // Records one duration for each clip the backend writes. The waits below count entries to know
    // when each announcement has been synthesized.
    espeak->setAudioWrittenHandler([&](const QString&, const platform::EspeakBackend::Audio& a) {
        durations << a.durationMs();
    });

    // The start address is 60000 copies of a single character, far beyond anything the card or the
    // audio may hold.
    sendCustom("ordernew",
               orderRecord(1, {{"id", "LONG"}, {"start", QString(60000, QChar(0x8def))}}));
    EXPECT_EQ(home->circle(), kTitleGrab);
    // The card shows at most 80 characters of the start, however long the record's text is.
    EXPECT_LE(home->card->startPlaceLabel->text().size(), 80);
    ASSERT_TRUE(waitFor([&] { return durations.size() == 1; }));
    // The clip is capped at kMaxDurationMs yet lasts more than 10 s, so the text was cut at the
    // bound, not dropped.
    EXPECT_LE(durations[0], platform::EspeakBackend::kMaxDurationMs);
    EXPECT_GT(durations[0], 10000) << "the long text is spoken up to the bound";
    // The audio file's size is bounded at 16 bytes per millisecond of the maximum duration.
    EXPECT_LE(QFileInfo(espeak->lastAudioPath()).size(),
              platform::EspeakBackend::kMaxDurationMs * 8 * 2);

    // The speech ends within the bound, the countdown runs out and the offer lapses.
    advance(durations[0]);
    advance(7000);
    EXPECT_EQ(home->circle(), kTitleListening);

    // The next offer is shown and spoken normally. Its clip of 1–30 s shows the earlier cut left
    // no state behind.
    sendCustom("ordernew", orderRecord(1, {{"id", "NEXT"}}));
    EXPECT_EQ(home->circle(), kTitleGrab);
    EXPECT_TRUE(platform::SpeechSynthesizer::shared().currentText().contains("帮我送"));
    ASSERT_TRUE(waitFor([&] { return durations.size() == 2; }));
    EXPECT_GT(durations[1], 1000);
    EXPECT_LT(durations[1], 30000);
}
