// The keyed archive of orders: what it stores, what comes back, and that anything but a
// sound archive of the two order classes reads as absent.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtEndian>

#include "Printers.h"
#include "core/records/OrderArchive.h"
#include "platform/net/Mapper.h"
#include "platform/net/RecordType.h"
#include "platform/store/KeyedArchive.h"

using platform::FieldKind;
using platform::KeyedArchiver;
using platform::KeyedKind;
using platform::KeyedUnarchiver;
using platform::Mapper;

namespace {

// Classes the decoder may meet; an archive naming any other class, at the root or nested, fails to
// decode.
const QSet<QString> kOrderClasses{"InOrderDetailModel", "OrderDetailModel"};

// An order with a distinct value in every field (doubles exact in 32 bits).
InOrderDetailModel fullOrder() {
    // Fills every field through the record type. i counts fields from 1 in table order, so
    // integers are 1000 + i, reals are i + 0.25 (exact as 32-bit floats), and texts are the field
    // name plus "-值", making sku "sku-值". A field of any other kind fails the test.
    InOrderDetailModel order;
    int i = 0;
    for (const platform::RecordField& f : InOrderDetailModel::recordType().fields()) {
        ++i;
        void* m = f.at(&order);
        switch (f.kind) {
            case FieldKind::Text:
                *static_cast<QString*>(m) = f.name + "-值";
                break;
            case FieldKind::Integer:
                *static_cast<qint64*>(m) = 1000 + i;
                break;
            case FieldKind::Real:
                *static_cast<double*>(m) = i + 0.25;
                break;
            case FieldKind::Array:
                *static_cast<QJsonArray*>(m) = QJsonArray{f.name, i, QJsonObject{{"k", i}}};
                break;
            default:
                ADD_FAILURE() << "unexpected field kind in " << f.name.toStdString();
        }
    }
    return order;
}

// A valid archive of the other allowed class holding a full order; several tests start from it.
QByteArray detailArchive() {
    OrderDetailModel detail;
    detail.action = "detail";
    detail.state = 0;
    detail.order = std::make_shared<InOrderDetailModel>(fullOrder());
    return OrderArchive::archivedData(detail);
}

}  // namespace

TEST(OrderArchive, WritesTheStoredKeysInOrderWithTheirKinds) {
    InOrderDetailModel order = fullOrder();
    order.user = QString();  // absent text is written as absent
    order.pics = QJsonArray();
    const auto object = KeyedUnarchiver::decode(OrderArchive::archivedData(order), kOrderClasses);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->className(), "InOrderDetailModel");
    // The stored keys are the order's 71 fields less arriveAt, userIcon and postmanIcon, 68 in
    // all, in the list orderKeys gives. The renamed field is stored as "ID", not under its JSON
    // key "id".
    EXPECT_EQ(object->keys(), OrderArchive::orderKeys());
    EXPECT_EQ(object->keys().size(), 68);
    EXPECT_FALSE(object->contains("arriveAt"));
    EXPECT_FALSE(object->contains("userIcon"));
    EXPECT_FALSE(object->contains("postmanIcon"));
    EXPECT_FALSE(object->contains("id"));

    // A null text and an empty array are both written with kind Absent; texts are Text, integers
    // Int64, and doubles are narrowed to Float32.
    const struct {
        const char* key;
        KeyedKind kind;
    } kinds[] = {{"ID", KeyedKind::Text},
                 {"type", KeyedKind::Int64},
                 {"price", KeyedKind::Float32},
                 {"user", KeyedKind::Absent},
                 {"pics", KeyedKind::Absent},
                 {"postmanPics", KeyedKind::Array},
                 {"batchMileage", KeyedKind::Float32},
                 {"evaluation4", KeyedKind::Int64}};
    for (const auto& k : kinds) EXPECT_EQ(object->kind(k.key), k.kind) << k.key;
}

TEST(OrderArchive, RoundTripNarrowsDoublesAndDropsThreeFields) {
    const InOrderDetailModel order = fullOrder();
    // Reals are i + 0.25, so narrowing to Float32 loses nothing, and only the three unstored texts
    // differ from the original.
    const auto restored = OrderArchive::unarchiveOrder(OrderArchive::archivedData(order));
    ASSERT_TRUE(restored);

    InOrderDetailModel expected = order;
    expected.arriveAt = QString();
    expected.userIcon = QString();
    expected.postmanIcon = QString();
    EXPECT_EQ(Mapper::toJson(*restored), Mapper::toJson(expected));
    EXPECT_TRUE(restored->arriveAt.isNull());
}

TEST(OrderArchive, ValuesFromAReply) {
    // 12.34 has no exact float, so it comes back as the nearest float widened to double,
    // 12.34000015258789, and startLatitude likewise. arriveAt and userIcon are not stored and come
    // back null.
    const auto order = Mapper::toRecord<InOrderDetailModel>(
        QJsonDocument::fromJson(R"({"id": 42, "price": 12.34, "startLatitude": 34.74672,
            "arriveAt": "2024-01-01 10:00:00", "takeingAt": "2024-01-01 10:30:00",
            "evaluation": 5, "evaluation4": 3, "remark": "", "userIcon": "u.png"})")
            .object());
    const QByteArray data = OrderArchive::archivedData(order);
    EXPECT_EQ(KeyedUnarchiver::decode(data, kOrderClasses)->text("ID"), "42");

    const auto restored = OrderArchive::unarchiveOrder(data);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->ID, "42");
    EXPECT_EQ(restored->price, 12.34000015258789);
    EXPECT_EQ(restored->startLatitude, 34.74671936035156);
    EXPECT_TRUE(restored->arriveAt.isNull());
    EXPECT_TRUE(restored->userIcon.isNull());
    EXPECT_EQ(restored->takeingAt, "2024-01-01 10:30:00");
    EXPECT_EQ(restored->evaluation, 5);
    EXPECT_EQ(restored->evaluation4, 3);
    // A field missing from the reply is stored as 0 and reads back as 0.
    EXPECT_EQ(restored->evaluation1, 0);
    EXPECT_FALSE(restored->remark.isNull());  // the empty text stays empty, not absent
    EXPECT_TRUE(restored->remark.isEmpty());
    // user was never in the reply: a null text stays null through the archive.
    EXPECT_TRUE(restored->user.isNull());
}

TEST(OrderArchive, HugeDoublesNarrowWithoutOverflow) {
    // 1e300 is beyond float range; narrowing clamps to the largest finite float with the sign
    // kept, not to infinity.
    InOrderDetailModel order;
    order.price = 1e300;
    order.tip = -1e300;
    const auto restored = OrderArchive::unarchiveOrder(OrderArchive::archivedData(order));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->price, double(std::numeric_limits<float>::max()));
    EXPECT_EQ(restored->tip, -double(std::numeric_limits<float>::max()));
}

TEST(OrderArchive, OrderDetailWithAndWithoutOrder) {
    const auto withOrder = OrderArchive::unarchiveOrderDetail(detailArchive());
    ASSERT_TRUE(withOrder);
    EXPECT_EQ(withOrder->action, "detail");
    ASSERT_TRUE(withOrder->order);
    EXPECT_EQ(withOrder->order->sku, "sku-值");

    // With no nested order and a null action, the archive still lists all three keys, the order as
    // Absent, and the action reads back null.
    OrderDetailModel bare;
    bare.state = 3;
    const QByteArray data = OrderArchive::archivedData(bare);
    const auto object = KeyedUnarchiver::decode(data, kOrderClasses);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->keys(), QStringList({"action", "order", "state"}));
    EXPECT_EQ(object->kind("order"), KeyedKind::Absent);
    const auto restored = OrderArchive::unarchiveOrderDetail(data);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->order);
    EXPECT_TRUE(restored->action.isNull());
    EXPECT_EQ(restored->state, 3);
}

TEST(OrderArchive, ListsSkipUnreadableItems) {
    InOrderDetailModel a, b;
    a.ID = "a";
    b.ID = "b";
    // archivedList yields one byte array per order. The inserted junk bytes, the text item and the
    // OrderDetailModel archive are each skipped, and the two orders keep their sequence.
    QVariantList items = OrderArchive::archivedList({a, b});
    items.insert(1, QByteArray("junk"));
    items.append(QStringLiteral("not bytes"));
    items.append(detailArchive());  // another class
    const QList<InOrderDetailModel> orders = OrderArchive::unarchiveOrders(items);
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[0].ID, "a");
    EXPECT_EQ(orders[1].ID, "b");
}

// ---- damaged, truncated and foreign data

TEST(OrderArchiveDamage, EveryTruncationAndEveryFlippedByteReadsAsAbsent) {
    // Every proper prefix, the empty one included, must fail both readers. So must each archive
    // with one byte XORed with 0x5A, and the archive with one extra trailing byte, so no damage
    // leaks through as a partial record.
    const QByteArray valid = detailArchive();
    ASSERT_TRUE(OrderArchive::unarchiveOrderDetail(valid));
    for (qsizetype n = 0; n < valid.size(); ++n) {
        EXPECT_FALSE(OrderArchive::unarchiveOrderDetail(valid.left(n))) << "length " << n;
        EXPECT_FALSE(OrderArchive::unarchiveOrder(valid.left(n))) << "length " << n;
    }
    for (qsizetype i = 0; i < valid.size(); ++i) {
        QByteArray damaged = valid;
        damaged[i] = char(damaged[i] ^ 0x5A);
        EXPECT_FALSE(OrderArchive::unarchiveOrderDetail(damaged)) << "byte " << i;
    }
    EXPECT_FALSE(OrderArchive::unarchiveOrderDetail(valid + '\0'));
}

TEST(OrderArchiveDamage, ForeignData) {
    // A fixed seed keeps the noise the same on every run; fillRange writes size / 4 32-bit words,
    // filling all 4096 bytes.
    QRandomGenerator random(20240101);
    QByteArray noise(4096, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // A correct five-byte header start followed by noise, so rejection must come from what follows
    // it.
    QByteArray magicThenNoise = "CKAR\x01" + noise;

    QByteArray otherVersion = detailArchive();
    // Byte 4 is the one written as \x01 after the four leading bytes; another value there must be
    // refused.
    otherVersion[4] = 2;

    // Data opening like a binary property list, a different archive format.
    const QByteArray bplist = QByteArray("bplist00") + noise.left(100);
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("InOrderDetailModel")},
        {"noise", noise},
        {"magic then noise", magicThenNoise},
        {"other version", otherVersion},
        {"platform property list", bplist},
        {"json", QByteArray(R"({"ID": "1"})")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(OrderArchive::unarchiveOrder(c.data)) << c.name;
        EXPECT_FALSE(OrderArchive::unarchiveOrderDetail(c.data)) << c.name;
    }
}

TEST(OrderArchiveDamage, OnlyTheKnownClassesInTheirPlaces) {
    // orderNamed builds a one-key archive under any class name, and detailWith nests one as the
    // "order" of an OrderDetailModel, so each case changes a single thing.
    auto orderNamed = [](const QString& className) {
        KeyedArchiver a(className);
        a.encodeText("ID", "1");
        return a;
    };
    auto detailWith = [](const KeyedArchiver& order) {
        KeyedArchiver a("OrderDetailModel");
        a.encodeText("action", "x");
        a.encodeRecord("order", order);
        a.encodeInt64("state", 0);
        return a.archivedData();
    };
    // Archivers with one fault each: a detail where an order belongs, text stored for the float
    // key price, a Float32 stored for the text key ID, and a NaN price.
    KeyedArchiver detailAsOrder("OrderDetailModel");
    detailAsOrder.encodeInt64("state", 0);
    KeyedArchiver wrongKind("InOrderDetailModel");
    wrongKind.encodeText("price", "12.34");
    KeyedArchiver textAsInteger("InOrderDetailModel");
    textAsInteger.encodeFloat32("ID", 1.0f);
    KeyedArchiver nan("InOrderDetailModel");
    nan.encodeFloat32("price", std::numeric_limits<float>::quiet_NaN());

    // The same builders with the right classes decode, so the failures below come from the changed
    // part alone.
    EXPECT_TRUE(OrderArchive::unarchiveOrder(orderNamed("InOrderDetailModel").archivedData()));
    EXPECT_TRUE(OrderArchive::unarchiveOrderDetail(detailWith(orderNamed("InOrderDetailModel"))));

    // The detail reader refuses a class outside kOrderClasses, a detail nested in place of the
    // order, a nested order with a mismatched kind, and any root other than OrderDetailModel.
    const struct {
        const char* name;
        QByteArray data;
    } detailCases[] = {
        {"nested class not allowed", detailWith(orderNamed("NSDictionary"))},
        {"nested detail in place of the order", detailWith(detailAsOrder)},
        {"nested order with a wrong kind", detailWith(wrongKind)},
        {"root class of an order", orderNamed("InOrderDetailModel").archivedData()},
        {"root class unknown", orderNamed("PhotoListC").archivedData()},
    };
    for (const auto& c : detailCases)
        EXPECT_FALSE(OrderArchive::unarchiveOrderDetail(c.data)) << c.name;

    // The order reader takes only InOrderDetailModel as root, and refuses a key holding a kind
    // other than its field's, or a NaN real.
    const struct {
        const char* name;
        QByteArray data;
    } orderCases[] = {
        {"root class unknown", orderNamed("NSObject").archivedData()},
        {"root class of a detail", detailWith(orderNamed("InOrderDetailModel"))},
        {"text key holding a float", textAsInteger.archivedData()},
        {"float key holding a text", wrongKind.archivedData()},
        {"not a number", nan.archivedData()},
    };
    for (const auto& c : orderCases) EXPECT_FALSE(OrderArchive::unarchiveOrder(c.data)) << c.name;
}

TEST(KeyedArchive, NestingDepthIsBounded) {
    // Each pass wraps the previous archive one level deeper, so depth counts nested records
    // including the innermost order. Archives up to kMaxDepth levels decode; deeper ones do not.
    KeyedArchiver inner("InOrderDetailModel");
    inner.encodeInt64("type", 1);
    for (int depth = 2; depth <= 200; ++depth) {
        KeyedArchiver outer("OrderDetailModel");
        outer.encodeRecord("order", inner);
        inner = outer;
        const bool readable =
            KeyedUnarchiver::decode(inner.archivedData(), kOrderClasses).has_value();
        EXPECT_EQ(readable, depth <= KeyedUnarchiver::kMaxDepth) << "depth " << depth;
    }
}

// Bitwise CRC-32 (IEEE), the checksum of the archive header.
quint32 crc32(const QByteArray& bytes) {
    // Reflected CRC-32: start from all ones, shift each byte through bit by bit with the
    // polynomial 0xEDB88320, and invert at the end.
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        c ^= quint8(byte);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// Hand-made bodies behind a correct header and checksum: the decoder must find the fault
// in the body itself.
TEST(KeyedArchive, DamagedBodiesBehindASoundHeader) {
    // Builds the header from the five fixed bytes, then the body length and its CRC-32, both
    // little-endian. Every case therefore passes the header checks.
    auto wrap = [](const QByteArray& body) {
        QByteArray out("CKAR\x01", 5);
        const quint32 length = qToLittleEndian(quint32(body.size()));
        const quint32 sum = qToLittleEndian(crc32(body));
        out.append(reinterpret_cast<const char*>(&length), 4);
        out.append(reinterpret_cast<const char*>(&sum), 4);
        return out + body;
    };
    // Little-endian helpers: u16 writes the low byte first, u32 the low half first.
    auto u16 = [](quint16 v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
    auto u32 = [&](quint32 v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    // A body opens with the class name's 16-bit length, 18, then the name.
    const QByteArray head = u16(18) + "InOrderDetailModel";
    // One entry: entry count 1, key length 2, the key, a kind byte, then for text a 32-bit length
    // and the UTF-8 bytes.
    const QByteArray sound = head + u16(1) + u16(2) + "ID" + char(KeyedKind::Text) + u32(1) + "7";
    ASSERT_EQ(KeyedUnarchiver::decode(wrap(sound), kOrderClasses)->text("ID"), "7");

    // Each body breaks one rule: bad UTF-8 in a value or key, a length past the end, kind 99,
    // fewer entries than counted, array bytes that are not a JSON array, an overlong class name,
    // or a repeated key.
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"invalid UTF-8 text",
         head + u16(1) + u16(2) + "ID" + char(KeyedKind::Text) + u32(2) + "\xC3\x28"},
        {"invalid UTF-8 key", head + u16(1) + u16(2) + "\xFF\xFE" + char(KeyedKind::Absent)},
        {"text longer than the data",
         head + u16(1) + u16(2) + "ID" + char(KeyedKind::Text) + u32(0xFFFFFFFF) + "7"},
        {"unknown kind", head + u16(1) + u16(2) + "ID" + char(99)},
        {"more entries than written", head + u16(2) + u16(2) + "ID" + char(KeyedKind::Absent)},
        {"array that is not JSON",
         head + u16(1) + u16(4) + "pics" + char(KeyedKind::Array) + u32(3) + "[1,"},
        {"array that is an object",
         head + u16(1) + u16(4) + "pics" + char(KeyedKind::Array) + u32(2) + "{}"},
        {"class name past the end", u16(500) + "InOrderDetailModel"},
        {"duplicate key", head + u16(2) + u16(2) + "ID" + char(KeyedKind::Absent) + u16(2) + "ID" +
                              char(KeyedKind::Absent)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(KeyedUnarchiver::decode(wrap(c.body), kOrderClasses)) << c.name;
}

TEST(KeyedArchive, EmptyTextAndArraysKeepTheirValues) {
    // An empty text stays present, not null, and an array of mixed element types comes back equal.
    KeyedArchiver fine("InOrderDetailModel");
    fine.encodeText("ID", "");
    fine.encodeArray("pics", QJsonArray{1, "2"});
    const auto object = KeyedUnarchiver::decode(fine.archivedData(), kOrderClasses);
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->text("ID").isNull());
    EXPECT_EQ(object->array("pics"), QJsonArray({1, "2"}));
    EXPECT_EQ(object->int64("ID"), 0);  // a key of another kind answers empty
}
