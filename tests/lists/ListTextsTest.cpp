// Row texts of the three lists, as tables of cases.

#include <gtest/gtest.h>

#include <cmath>

#include "core/records/InBusinessDetailModel.h"
#include "core/records/InOrderDetailModel.h"
#include "dispatch/lists/ListTexts.h"

namespace {

// Every field the row texts read is set, and only batch and type vary, so each expected string is
// written once: mileage 3.24 shows as 3.2, batchMileage 7.06 as 7.1, lucre 12.8 as 12.80 and price
// 25.5 as 25.50.
InOrderDetailModel order(qint64 batch, qint64 type) {
    InOrderDetailModel o;
    o.ID = "501";
    o.sku = "SN501";
    o.batch = batch;
    o.type = type;
    o.start = QString::fromUtf8("花园路");
    o.startAddr2 = QString::fromUtf8("国基路口");
    o.end = QString::fromUtf8("经三路");
    o.endAddr2 = QString::fromUtf8("农业路口");
    o.mileage = 3.24;
    o.lucre = 12.8;
    o.price = 25.5;
    o.shipping = 14.5;
    o.tip = 2;
    o.batchCnt = 4;
    o.batchMileage = 7.06;
    return o;
}

QString u(const char* text) { return QString::fromUtf8(text); }

// batch and type choose the kind, fullTime whether the courier is full-time, metres the distance
// to the courier; line and picture are the expected price line and icon name.
struct NearbyCase {
    const char* name;
    qint64 batch, type;
    bool fullTime;
    double metres;
    const char* line;
    const char* picture;
};

class NearbyRowTest : public ::testing::TestWithParam<NearbyCase> {};

// Every kind joins an address with its second part after a label, so the addresses are checked
// once for all cases.
TEST_P(NearbyRowTest, LineAndPictureFollowKindCourierAndDistance) {
    const NearbyCase& c = GetParam();
    const lists::NearbyRow row = lists::nearbyRow(order(c.batch, c.type), c.metres, c.fullTime);
    EXPECT_EQ(row.priceLine, u(c.line));
    EXPECT_EQ(row.picture, QString::fromLatin1(c.picture));
    EXPECT_EQ(row.start, u("取货地址: 花园路国基路口"));
    EXPECT_EQ(row.end, u("收货地址: 经三路农业路口"));
}

// The metre or kilometre form is chosen on the raw distance: 100 m and more show one decimal of
// kilometres (2345 m is 2.3公里). Shorter distances show metres, with one decimal for batch and
// en-route rows but whole metres for single orders, so 99.6 m becomes 100米 and not 0.1公里.
// Full-time couriers see no earnings, and type 2 adds the amount to pay in advance.
INSTANTIATE_TEST_SUITE_P(
    Rows, NearbyRowTest,
    ::testing::Values(
        // 100 m exactly is already the kilometre form; 99.6 m the metre form.
        NearbyCase{"batch_at_100m", 1, 1, false, 100.0, "全程共7.1公里, 共4个订单, 据您0.1公里",
                   "piliang_zi_icon@3x"},
        NearbyCase{"batch_at_99_6m", 1, 1, false, 99.6, "全程共7.1公里, 共4个订单, 据您99.6米",
                   "piliang_zi_icon@3x"},
        NearbyCase{"enroute_km", 2, 1, false, 2345, "全程7.1公里, 共4个订单, 据您2.3公里",
                   "shunfeng_zi_icon@3x"},
        NearbyCase{"enroute_m", 2, 1, true, 99.6, "全程7.1公里, 共4个订单, 据您99.6米",
                   "shunfeng_zi_icon@3x"},
        NearbyCase{"fulltime_deliver_100m", 0, 1, true, 100.0, "全程共3.2公里, 据您0.1公里",
                   "song_zi_icon@3x"},
        NearbyCase{"fulltime_deliver_99_6m", 0, 1, true, 99.6, "全程共3.2公里, 据您100米",
                   "song_zi_icon@3x"},
        NearbyCase{"fulltime_fetch", 0, 3, true, 1500, "全程共3.2公里, 据您1.5公里",
                   "qu_zi_icon@3x"},
        NearbyCase{"fulltime_buy_km", 0, 2, true, 1500,
                   "全程共3.2公里, 据您1.5公里, 本次需垫付金额25.50元", "mai_zi_icon@3x"},
        NearbyCase{"fulltime_buy_m", 0, 2, true, 42.4,
                   "全程共3.2公里, 据您42米, 本次需垫付金额25.50元", "mai_zi_icon@3x"},
        NearbyCase{"other_deliver_km", 0, 1, false, 100.0,
                   "全程共3.2公里, 据您0.1公里, 本次收益: 12.80元", "song_zi_icon@3x"},
        NearbyCase{"other_fetch_m", 0, 3, false, 99.6,
                   "全程共3.2公里, 据您100米, 本次收益: 12.80元", "qu_zi_icon@3x"},
        NearbyCase{"other_buy_km", 0, 2, false, 2000,
                   "全程共3.2公里, 据您2.0公里, 本次收益: 12.80元, 本次需垫付金额25.50元",
                   "mai_zi_icon@3x"},
        NearbyCase{"other_buy_m", 0, 2, false, 5,
                   "全程共3.2公里, 据您5米, 本次收益: 12.80元, 本次需垫付金额25.50元",
                   "mai_zi_icon@3x"},
        // A distance that cannot be computed (a position not known) is left out, never "nan".
        NearbyCase{"batch_unknown_distance", 1, 1, false, std::nan(""), "全程共7.1公里, 共4个订单",
                   "piliang_zi_icon@3x"},
        NearbyCase{"fulltime_fetch_unknown_distance", 0, 3, true, std::nan(""), "全程共3.2公里",
                   "qu_zi_icon@3x"},
        NearbyCase{"other_buy_unknown_distance", 0, 2, false, std::nan(""),
                   "全程共3.2公里, 本次收益: 12.80元, 本次需垫付金额25.50元", "mai_zi_icon@3x"},
        // Unknown kinds show their addresses only.
        NearbyCase{"batch_kind_3", 3, 1, false, 500, "", ""},
        NearbyCase{"single_type_4", 0, 4, false, 500, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Any single order can be grabbed by id, even unknown type 7; of batch kinds only 1 and 2 can.
TEST(NearbyRow, OnlyKnownBatchKindsHaveAGrab) {
    EXPECT_TRUE(
        lists::nearbyRow(order(0, 7), 10, false).grabbable);  // a single order is grabbed by id
    EXPECT_TRUE(lists::nearbyRow(order(1, 1), 10, false).grabbable);
    EXPECT_TRUE(lists::nearbyRow(order(2, 1), 10, false).grabbable);
    EXPECT_FALSE(lists::nearbyRow(order(3, 1), 10, false).grabbable);
}

// An empty second address part adds nothing, leaving the first part right after the label.
TEST(NearbyRow, AbsentAddressDetailPrintsNothing) {
    InOrderDetailModel o = order(0, 1);
    o.startAddr2 = QString();
    EXPECT_EQ(lists::nearbyRow(o, 10, false).start, u("取货地址: 花园路"));
}

// Job rows join parent and child category names with a middle dot, show the service address and
// the price with two decimals, and carry no picture.
TEST(NearbyRow, JobRowShowsCategoryAddressAndPrice) {
    InBusinessDetailModel job;
    job.pCategoryName = u("家政服务");
    job.categoryName = u("日常保洁");
    job.addr = u("文化路");
    job.price = 60;
    const lists::NearbyRow row = lists::jobRow(job);
    EXPECT_EQ(row.start, u("服务项目: 家政服务 · 日常保洁"));
    EXPECT_EQ(row.end, u("服务地址: 文化路"));  // no addr1
    EXPECT_EQ(row.priceLine, u("服务费: ￥ 60.00"));
    EXPECT_TRUE(row.picture.isEmpty());
}

// A null remark means absent and a null money means hidden, so cases can tell an empty string from
// absence.
struct AcceptCase {
    const char* name;
    qint64 batch, type, state;
    bool fullTime;
    const char* remark;  // null: absent
    const char* stateText;
    const char* money;  // null: hidden
    const char* remarkText;
    bool right;
    const char* picture;
};

class AcceptRowTest : public ::testing::TestWithParam<AcceptCase> {};

// moneyLine is compared only when the case expects the money shown.
TEST_P(AcceptRowTest, Texts) {
    const AcceptCase& c = GetParam();
    InOrderDetailModel o = order(c.batch, c.type);
    o.state = c.state;
    o.remark = c.remark ? u(c.remark) : QString();
    const lists::AcceptRow row = lists::acceptRow(o, c.fullTime);
    EXPECT_EQ(row.state, u(c.stateText));
    EXPECT_EQ(row.moneyShown, c.money != nullptr);
    if (c.money) EXPECT_EQ(row.moneyLine, u(c.money));
    EXPECT_EQ(row.remark, u(c.remarkText));
    EXPECT_EQ(row.remarkRight, c.right);
    EXPECT_EQ(row.picture, QString::fromLatin1(c.picture));
}

// Single orders show shipping, tip and mileage, or only mileage for full-time couriers, and an
// empty or absent remark both read 无. Batch and en-route rows hide the money and put order count
// and batch mileage on the right. A state other than 3 or 4 gives an empty state text.
INSTANTIATE_TEST_SUITE_P(
    Rows, AcceptRowTest,
    ::testing::Values(
        AcceptCase{"empty_remark", 0, 1, 3, false, "", "已接单",
                   "跑腿费,14.50元. 小费, 2.00元,  大约 3.2公里", "备注 : 无", false,
                   "song_zi_icon@3x"},
        AcceptCase{"absent_remark", 0, 2, 4, false, nullptr, "已取货",
                   "跑腿费,14.50元. 小费, 2.00元,  大约 3.2公里", "备注 : 无", false,
                   "mai_zi_icon@3x"},
        AcceptCase{"remark", 0, 3, 3, false, "放门口", "已接单",
                   "跑腿费,14.50元. 小费, 2.00元,  大约 3.2公里", "备注 : 放门口", false,
                   "qu_zi_icon@3x"},
        AcceptCase{"fulltime", 0, 1, 3, true, "", "已接单", "大约 3.2公里", "备注 : 无", false,
                   "song_zi_icon@3x"},
        AcceptCase{"batch", 1, 1, 3, false, "x", "已接单", nullptr, "4个订单7.1公里", true,
                   "piliang_zi_icon@3x"},
        AcceptCase{"enroute", 2, 1, 4, true, "x", "已取货", nullptr, "4个订单7.1公里", true,
                   "shunfeng_zi_icon@3x"},
        AcceptCase{"unknown_type", 0, 9, 3, false, "", "已接单",
                   "跑腿费,14.50元. 小费, 2.00元,  大约 3.2公里", "备注 : 无", false, ""},
        // Rows the list cannot name keep nothing of an earlier row.
        AcceptCase{"batch_kind_3", 3, 1, 3, false, "x", "已接单", nullptr, "", false, ""},
        AcceptCase{"other_state", 0, 1, 7, false, "", "",
                   "跑腿费,14.50元. 小费, 2.00元,  大约 3.2公里", "备注 : 无", false,
                   "song_zi_icon@3x"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FinishCase {
    const char* name;
    qint64 batch, type, evaluation;
    bool fullTime;
    const char* start;
    const char* end;
    const char* evaluationText;
};

class FinishRowTest : public ::testing::TestWithParam<FinishCase> {};

// Every row is done; single rows show the order number, then shipping or, for full-time couriers,
// mileage, and the evaluation or its not-evaluated text.
TEST_P(FinishRowTest, Texts) {
    const FinishCase& c = GetParam();
    InOrderDetailModel o = order(c.batch, c.type);
    o.evaluation = c.evaluation;
    const lists::FinishRow row = lists::finishRow(o, c.fullTime);
    EXPECT_EQ(row.state, u("已完成"));
    EXPECT_EQ(row.start, u(c.start));
    EXPECT_EQ(row.end, u(c.end));
    EXPECT_EQ(row.phoneAndEvaluation, u(c.evaluationText));
}

// Batch kind 3 gets empty texts apart from the state.
INSTANTIATE_TEST_SUITE_P(
    Rows, FinishRowTest,
    ::testing::Values(FinishCase{"not_evaluated", 0, 1, 0, false, "订单号: SN501",
                                 "跑腿费: 14.50 元", "客户评价: 未评价"},
                      FinishCase{"evaluated_4", 0, 2, 4, false, "订单号: SN501", "跑腿费: 14.50 元",
                                 "客户评价: 4"},
                      FinishCase{"fulltime", 0, 3, 5, true, "订单号: SN501", "公里数: 3.2 公里",
                                 "客户评价: 5"},
                      // A finished batch row counts the order's own mileage, not the batch's.
                      FinishCase{"batch", 1, 1, 0, false, "取货地址: 花园路国基路口",
                                 "收货地址: 经三路农业路口", "4个订单共3.2公里"},
                      FinishCase{"batch_kind_3", 3, 1, 4, false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
