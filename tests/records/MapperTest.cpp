// The mapper's rules, as tables over a probe record with one field of each kind, and the
// same rules on the real reply records.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <limits>

#include "Printers.h"
#include "ProbeRecord.h"
#include "core/records/InBatchOrderDetailModel.h"
#include "core/records/InBusinessDetailModel.h"
#include "core/records/InOrderDetailModel.h"
#include "core/records/returnCode.h"
#include "core/records/returnRegisterModel.h"
#include "core/records/HistoryOrderModel.h"
#include "core/records/ShiYan.h"
#include "platform/net/Mapper.h"

using platform::Mapper;

namespace {

// Saturation bounds: integer values beyond qint64 in either direction are expected to clamp to
// these rather than wrap or fall back to 0.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Reads JSON the way a reply reader would. Any parse error, including nesting deeper than
// QJsonDocument accepts, yields a null QJsonValue instead of a failure, so unreadable text can be
// handed straight to the mapper. A top-level array stays an array.
QJsonValue parse(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) return QJsonValue();  // as a reply reader
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

// Fills `probe` from {"<key>": <value>}, or from {} when value is null.
void fillOne(Probe& probe, const char* key, const char* value) {
    // A null value builds "{}", so the key is missing altogether, which differs from the JSON
    // literal passed as the text "null"; for key "text" and value "42" the body is {"text":42}.
    const QByteArray json = value ? QByteArray("{\"") + key + "\":" + value + "}" : "{}";
    const QJsonValue object = parse(json);
    // A malformed value makes the body unreadable. The assertion then reports the body and returns
    // from this helper, so fill is skipped and the probe keeps its initial values.
    ASSERT_TRUE(object.isObject()) << json.constData();
    // fill writes into the existing probe, so a key it skips leaves the field as it was; the
    // "initial value stays" expectations depend on this.
    Mapper::fill(Probe::recordType(), &probe, object);
}

}  // namespace

TEST(MapperRules, TextField) {
    struct Case {
        const char* value;
        const char* expected;  // nullptr: the initial "init" stays
    };
    // "1" followed by 308 zeros: the full decimal expansion expected for 1e308, checked after the
    // table.
    const QString bigExponent = QStringLiteral("1") + QString(308, QLatin1Char('0'));
    // Numbers become plain decimal text without an exponent (4.2e15 gives "4200000000000000", 1e-7
    // gives "0.0000001"). Booleans become "1" or "0", and null, a missing key, objects and arrays
    // leave "init".
    const Case cases[] = {
        {R"("abc")", "abc"},
        {R"("")", ""},
        {R"("汉字")", "汉字"},
        {"42", "42"},
        {"-3", "-3"},
        {"12.5", "12.5"},
        {"0.1", "0.1"},
        {"1e-7", "0.0000001"},
        {"4200000000000000", "4200000000000000"},
        {"4.2e15", "4200000000000000"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"true", "1"},
        {"false", "0"},
        {"null", nullptr},
        {nullptr, nullptr},
        {"{}", nullptr},
        {R"({"a":"b"})", nullptr},
        {R"(["x"])", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        // A fresh probe per case, so no case sees what an earlier one wrote.
        Probe probe;
        fillOne(probe, "text", c.value);
        const QString expected =
            c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("init");
        EXPECT_EQ(probe.text, expected);
        // Needed beside EXPECT_EQ because a null QString compares equal to "", so only this check
        // shows that the "" case gives an empty but present text.
        EXPECT_FALSE(probe.text.isNull());  // "" stays the empty text, never absent
    }

    Probe huge;
    fillOne(huge, "text", "1e308");
    EXPECT_EQ(huge.text, bigExponent);  // decimal digits, never "1e+308"
}

TEST(MapperRules, IntegerField) {
    struct Case {
        const char* value;
        qint64 expected;  // the initial value is 7
    };
    // JSON numbers truncate toward zero (12.9 to 12, -12.9 to -12) and saturate at kMax or kMin
    // when out of range. Strings are trimmed and parsed: unreadable text, "nan", "inf" and "1e400"
    // give 0, while overlong digit strings saturate. "9007199254740993" is 2^53 + 1, which no
    // double holds, so its exact result shows digit strings are read as integers.
    const Case cases[] = {
        {"42", 42},
        {"-42", -42},
        {"12.9", 12},
        {"-12.9", -12},
        {"0", 0},
        {R"("42")", 42},
        {R"(" 42 ")", 42},
        {R"("12.5")", 12},
        {R"("abc")", 0},
        {R"("")", 0},
        {R"("nan")", 0},
        {R"("inf")", 0},
        {R"("1e400")", 0},
        {R"("9223372036854775807")", kMax},
        {R"("9007199254740993")", 9007199254740993},
        {R"("99999999999999999999")", kMax},
        {R"("-99999999999999999999")", kMin},
        {"true", 1},
        {"false", 0},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"-9223372036854775809", kMin},
        {"1e308", kMax},
        {"-1e308", kMin},
        {"null", 7},
        {nullptr, 7},
        {"{}", 7},
        {"[1]", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        Probe probe;
        fillOne(probe, "integer", c.value);
        EXPECT_EQ(probe.integer, c.expected);
    }
}

TEST(MapperRules, RealField) {
    struct Case {
        const char* value;
        double expected;  // the initial value is 1.5
    };
    // Integers widen exactly, numeric strings parse, and "abc" or "inf" give 0, while null,
    // missing, arrays and objects leave the initial 1.5. Every expected value is exactly
    // representable, so the exact comparison holds.
    const Case cases[] = {
        {"12.5", 12.5},
        {"-0.25", -0.25},
        {"42", 42.0},
        {"1e308", 1e308},
        {"9223372036854775807", 9223372036854775807.0},
        {R"("12.5")", 12.5},
        {R"("abc")", 0.0},
        {R"("inf")", 0.0},
        {"true", 1.0},
        {"false", 0.0},
        {"null", 1.5},
        {nullptr, 1.5},
        {"[]", 1.5},
        {R"({"v":1})", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        Probe probe;
        fillOne(probe, "real", c.value);
        EXPECT_EQ(probe.real, c.expected);
    }
}

TEST(MapperRules, BooleanField) {
    struct Case {
        const char* value;
        bool initial;
        bool expected;
    };
    // Strings match "yes", "true" or "1" in any case as true, and anything else, "maybe" included,
    // as false; numbers are true when non-zero, so 0.5 and -2 count. Each written case starts from
    // the opposite value so a skipped write would fail, while null, missing, {} and [] start at
    // true to show they are not reset.
    const Case cases[] = {
        {R"("yes")", false, true}, {R"("YES")", false, true},   {R"("True")", false, true},
        {R"("no")", true, false},  {R"("FALSE")", true, false}, {R"("1")", false, true},
        {R"("0")", true, false},   {R"("maybe")", true, false}, {"true", false, true},
        {"false", true, false},    {"1", false, true},          {"0", true, false},
        {"0.5", false, true},      {"-2", false, true},         {"null", true, true},
        {nullptr, true, true},     {"{}", true, true},          {"[]", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        Probe probe;
        probe.flag = c.initial;
        fillOne(probe, "flag", c.value);
        EXPECT_EQ(probe.flag, c.expected);
    }
}

TEST(MapperRules, ArraysListsAndNestedRecords) {
    Probe probe;
    // Array fields keep every element as received, nulls and objects included.
    fillOne(probe, "list", R"([1, {"a": 2}, null, "x"])");
    EXPECT_EQ(probe.list, parse(R"([1, {"a": 2}, null, "x"])").toArray());  // as received
    // The same probe is reused: a non-array value must leave the four items written above.
    fillOne(probe, "list", R"("not an array")");
    EXPECT_EQ(probe.list.size(), 4);

    // Text lists keep strings and turn numbers into text, but drop null, objects and booleans,
    // unlike a single text field where true becomes "1".
    fillOne(probe, "texts", R"(["http://a/1.png", 5, null, {}, true])");
    EXPECT_EQ(probe.texts, QStringList({"http://a/1.png", "5"}));

    // The nested record follows the same rules: 12 becomes "12", "3" becomes 3, and the unknown
    // key is ignored.
    fillOne(probe, "child", R"({"text": 12, "integer": "3", "unknown": 1})");
    ASSERT_TRUE(probe.child);
    EXPECT_EQ(probe.child->text, "12");
    EXPECT_EQ(probe.child->integer, 3);

    // Anything but an object leaves the child pointer empty.
    for (const char* notObject : {R"("x")", "5", "[]", "null"}) {
        SCOPED_TRACE(notObject);
        Probe other;
        fillOne(other, "child", notObject);
        EXPECT_FALSE(other.child);
    }
}

// ID is declared with the JSON key "id", so only "id" fills it. A key spelled "ID" is ignored and
// leaves it null, and when both are present "id" wins.
TEST(MapperRules, RenamedIdTakesOnlyItsJsonKey) {
    EXPECT_EQ(Mapper::toRecord<Probe>(parse(R"({"id": 123})")).ID, "123");
    EXPECT_TRUE(Mapper::toRecord<Probe>(parse(R"({"ID": "x"})")).ID.isNull());
    EXPECT_EQ(Mapper::toRecord<returnPostman>(parse(R"({"id": 123, "ID": 9})")).ID, "123");
    EXPECT_EQ(Mapper::toRecord<InOrderDetailModel>(parse(R"({"id": "o-1"})")).ID, "o-1");
}

// Any non-object top value gives a default-constructed record. The records are compared through
// toJson because Probe declares no equality operator.
TEST(MapperRules, NonObjectRepliesGiveDefaultRecords) {
    const QJsonObject defaults = Mapper::toJson(Probe{});
    const QJsonValue values[] = {QJsonValue(),       QJsonValue(QJsonValue::Undefined),
                                 QJsonValue("text"), QJsonValue(5),
                                 QJsonValue(true),   parse("[1, 2]")};
    for (const QJsonValue& v : values) {
        // The value is wrapped in an array because QJsonDocument holds only an object or an array,
        // not a bare scalar.
        SCOPED_TRACE(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).constData());
        EXPECT_EQ(Mapper::toJson(Mapper::toRecord<Probe>(v)), defaults);
    }
}

TEST(MapperRules, ArrayToRecordsSkipsNonObjectsAndKeepsOrder) {
    // Non-object elements are dropped, while objects, even an empty one, are kept in their order;
    // {} yields a record whose ID stays null.
    const QList<Probe> probes =
        Mapper::toRecords<Probe>(parse(R"([{"id": 1}, null, 5, "x", [], {"id": 2}, {}])"));
    ASSERT_EQ(probes.size(), 3);
    EXPECT_EQ(probes[0].ID, "1");
    EXPECT_EQ(probes[1].ID, "2");
    EXPECT_TRUE(probes[2].ID.isNull());

    // An object or null in place of an array gives no records at all.
    EXPECT_TRUE(Mapper::toRecords<Probe>(parse(R"({"id": 1})")).isEmpty());
    EXPECT_TRUE(Mapper::toRecords<Probe>(QJsonValue()).isEmpty());
}

TEST(MapperRules, DeepNestingNeverCrashes) {
    // Deeper than the JSON reader takes: the reply is unreadable and maps to defaults.
    const QByteArray tooDeep =
        "{\"postman\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}";
    // parse turns the unreadable reply into null, which maps to a record with no postman.
    EXPECT_FALSE(Mapper::toRecord<returnRegisterModel>(parse(tooDeep)).postman);

    // Deep but readable: only the declared structure is followed, the rest is ignored or
    // kept as received.
    QByteArray nested = "{}";
    // Each pass makes the previous object the "postman" of a new one beside "categories": [1],
    // giving 400 levels; the checks look only at the first nested level.
    for (int i = 0; i < 400; ++i) nested = "{\"postman\":" + nested + ",\"categories\":[1]}";
    const auto reply = Mapper::toRecord<returnRegisterModel>(parse(nested));
    ASSERT_TRUE(reply.postman);
    EXPECT_EQ(reply.postman->categories, QJsonArray({1}));

    const QByteArray deepArray =
        "{\"categories\":" + QByteArray(500, '[') + QByteArray(500, ']') + "}";
    // categories is an array field kept as received, so the 500-deep array counts as one element.
    EXPECT_EQ(Mapper::toRecord<returnPostman>(parse(deepArray)).categories.size(), 1);
}

TEST(MapperToJson, KeysOfARecord) {
    // Starts from the probe's defaults and changes fields to show which values are written and
    // which are left out.
    Probe probe;
    probe.text = QString();  // absent: left out
    probe.integer = 0;       // 0: written
    probe.real = 0;
    probe.ID = QStringLiteral("9");
    // The null text, the empty list and text list, and the empty child pointer are left out, while
    // zeros and false are written. ID goes out under "id".
    EXPECT_EQ(Mapper::toJson(probe),
              parse(R"({"id": "9", "integer": 0, "real": 0, "flag": false})"));

    probe.text = QString(QLatin1String(""));  // empty: written as ""
    probe.list = QJsonArray{1};
    probe.texts = QStringList{"a"};
    probe.child = std::make_shared<ProbeChild>();
    // The child, with its null text, writes only its integer.
    EXPECT_EQ(Mapper::toJson(probe), parse(R"({"id": "9", "text": "", "integer": 0, "real": 0,
        "flag": false, "list": [1], "texts": ["a"], "child": {"integer": 0}})"));
}

TEST(MapperToJson, RecordSurvivesTheWayBack) {
    // Keys missing from the reply: "user" stays absent on the way back, while "state" is written
    // as 0.
    const QJsonValue reply = parse(R"({"id": "7", "sku": "S1", "type": 2, "remark": "",
        "price": 12.5, "pics": ["a.png"], "batch": 1, "batchMileage": 3.25})");
    const auto order = Mapper::toRecord<InOrderDetailModel>(reply);
    const QJsonObject json = Mapper::toJson(order);
    // The renamed ID goes out under "id" only.
    EXPECT_EQ(json.value("id"), QJsonValue("7"));
    EXPECT_FALSE(json.contains("ID"));
    EXPECT_EQ(json.value("remark"), QJsonValue(""));
    EXPECT_FALSE(json.contains("user"));
    EXPECT_EQ(json.value("state"), QJsonValue(0));
    // Reading the written JSON back and writing it again gives the same object, so the mapping is
    // stable after one pass.
    EXPECT_EQ(Mapper::toJson(Mapper::toRecord<InOrderDetailModel>(json)), json);
}

TEST(Records, FieldCountsAndUniqueKeys) {
    struct Case {
        const platform::RecordType& type;
        int fields;
    };
    // The counts pin each record type's field table, so adding or removing a field fails here.
    // Every type but ShiYan lists ID first; ShiYan lists msg first.
    const Case cases[] = {{ShiYan::recordType(), 4},
                          {returnPostman::recordType(), 55},
                          {InOrderDetailModel::recordType(), 71},
                          {InBatchOrderDetailModel::recordType(), 46},
                          {InBusinessDetailModel::recordType(), 43}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.className().toStdString());
        EXPECT_EQ(c.type.fields().size(), c.fields);
        EXPECT_EQ(c.type.fields().first().name, c.type.className() == "ShiYan" ? "msg" : "ID");
    }
}

TEST(Records, ReplyEdgeCases) {
    // A sign-in reply without "postman": the courier is absent.
    const auto signIn = Mapper::toRecord<returnRegisterModel>(parse(R"({"state": 0})"));
    EXPECT_FALSE(signIn.postman);

    // The courier's numeric phone becomes text, state is a real holding 3.0, and the string "4"
    // fills the integer todayOrders.
    const auto withCourier = Mapper::toRecord<returnRegisterModel>(
        parse(R"({"state": 0, "postman": {"id": 123, "phone": 13800000000, "state": 3,
                  "todayOrders": "4", "categories": [{"id": 1}]}})"));
    ASSERT_TRUE(withCourier.postman);
    EXPECT_EQ(withCourier.postman->ID, "123");
    EXPECT_EQ(withCourier.postman->phone, "13800000000");
    EXPECT_EQ(withCourier.postman->state, 3.0);
    EXPECT_EQ(withCourier.postman->todayOrders, 4);
    EXPECT_EQ(withCourier.postman->categories.size(), 1);

    // The string "true" and the boolean true both set result.
    EXPECT_TRUE(Mapper::toRecord<returnCode>(parse(R"({"result": "true"})")).result);
    EXPECT_TRUE(Mapper::toRecord<returnCode>(parse(R"({"result": true})")).result);

    const auto envelope =
        Mapper::toRecord<ShiYan>(parse(R"({"state": 5, "msg": "失败", "urls": ["u0", "u1"]})"));
    EXPECT_EQ(envelope.state, 5);
    EXPECT_EQ(envelope.msg, "失败");
    EXPECT_EQ(envelope.urls, QStringList({"u0", "u1"}));
    // msg missing from the reply stays null, not empty.
    EXPECT_TRUE(Mapper::toRecord<ShiYan>(parse(R"({"state": 0})")).msg.isNull());
}

TEST(Records, BatchMembersAndJobs) {
    const auto batch = Mapper::toRecord<InBatchOrderDetailModel>(
        parse(R"({"id": 88, "cnt": 3, "orders": [{"id": "c"}, {"id": "a"}, {"id": "b"}]})"));
    EXPECT_EQ(batch.ID, "88");
    // orders stays raw JSON on the batch and is mapped separately; members keep the reply's order,
    // c then a then b, with no sorting.
    const QList<InOrderDetailModel> members = Mapper::toRecords<InOrderDetailModel>(batch.orders);
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[0].ID, "c");
    EXPECT_EQ(members[1].ID, "a");
    EXPECT_EQ(members[2].ID, "b");

    // An empty array, a missing key and null all give no members.
    for (const char* reply : {R"({"orders": []})", "{}", R"({"orders": null})"}) {
        const auto empty = Mapper::toRecord<InBatchOrderDetailModel>(parse(reply));
        EXPECT_TRUE(Mapper::toRecords<InOrderDetailModel>(empty.orders).isEmpty()) << reply;
    }

    const auto job = Mapper::toRecord<InBusinessDetailModel>(
        parse(R"({"id": 5, "speed": 4.5, "attitude": 4.5, "fee": 3, "addr": "A"})"));
    // The reply's "addr" key does not fill addr1. speed keeps 4.5, while attitude, an integer,
    // truncates 4.5 to 4.
    EXPECT_TRUE(job.addr1.isNull());
    EXPECT_EQ(job.speed, 4.5);
    EXPECT_EQ(job.attitude, 4);
    EXPECT_EQ(job.fee, 3);

    // page is a nested record whose next field takes the string "true" as true.
    const auto list = Mapper::toRecord<HistoryOrderModel>(
        parse(R"({"page": {"page": 1, "next": "true"}, "orders": [{"id": 1}]})"));
    ASSERT_TRUE(list.page);
    EXPECT_TRUE(list.page->next);
    EXPECT_EQ(list.orders.size(), 1);
}
