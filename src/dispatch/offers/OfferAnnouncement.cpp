/*
 * Turns a pushed offer's records into the card's fields and the spoken announcement. Each compose
 * function picks texts and pictures by the record's sub-type and clamps money and mileage through
 * amount and mileageKm. It builds every text through fillFormat, which walks a printf-style format
 * and hands each conversion, with the next argument, to convert. Distances come from the courier's
 * position and are split into a number and a unit by distanceForms. An unknown sub-type yields a
 * default OfferContent with presentable false.
 */
#include "dispatch/offers/OfferAnnouncement.h"

#include <cmath>

#include "core/LocationHelper.h"

namespace offers {

namespace {

// These are the three content types a push names. offerKindOf and contentTypeOf map between them
// and OfferKind, so each text is written once.
const QString kOrderNew = QStringLiteral("ordernew");
const QString kBatchNew = QStringLiteral("batchnew");
const QString kBusinessNew = QStringLiteral("businessnew");

// These characters end a conversion. fillFormat scans forward from '%' to the first of them, so
// any flags, width, precision and length letters in between all land in the spec.
bool isConversion(QChar c) { return QStringLiteral("@diouxXfFeEgGcs").contains(c); }

// One conversion of fillFormat: `spec` runs from '%' to the conversion character.
QString convert(const QString& spec, const QVariant& arg) {
    const QChar conversion = spec.back();
    if (conversion == QLatin1Char('@') || conversion == QLatin1Char('s')) {
        return arg.toString();  // an absent text is inserted as nothing
    }
    // Flags, width and precision come from the app's own format; length modifiers are
    // replaced by the 64-bit one.
    QString base = spec.left(spec.size() - 1);
    // Stripping every trailing length letter maps "%ld", "%hd", "%qd" and "%zu" onto one known
    // size. For example, spec "%5ld" leaves base "%5", which becomes "%5lld".
    while (!base.isEmpty() && (base.back() == QLatin1Char('l') || base.back() == QLatin1Char('h') ||
                               base.back() == QLatin1Char('q') || base.back() == QLatin1Char('z')))
        base.chop(1);
    switch (conversion.unicode()) {
        case 'd':
        case 'i':
            // The argument is always read as long long to match "lld". A text or absent argument
            // converts to 0, so a missing count prints "0".
            return QString::asprintf(qPrintable(base + QStringLiteral("lld")),
                                     static_cast<long long>(arg.toLongLong()));
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            return QString::asprintf(qPrintable(base + QStringLiteral("ll") + conversion),
                                     static_cast<unsigned long long>(arg.toULongLong()));
        case 'c':
            return arg.toString().left(1);
        default:
            // The remaining letters (f, F, e, E, g, G) are floating conversions, and the argument
            // is passed to them as a double. For example, spec "%.2f" with 12.5 gives "12.50".
            return QString::asprintf(qPrintable(base + conversion), arg.toDouble());
    }
}

double orZero(double value) { return std::isfinite(value) ? value : 0.0; }

// An amount or a mileage beyond what any errand can have is read as absent (0), so it is
// never read out as a number hundreds of digits long.
double amount(double yuan) { return std::fabs(orZero(yuan)) <= kMaxAmountYuan ? orZero(yuan) : 0; }
// This follows the same rule as amount, with the mileage limit. 12.3 km passes, 20000 km or NaN
// reads as 0, and a negative value within the limit keeps its sign.
double mileageKm(double km) { return std::fabs(orZero(km)) <= kMaxMileageKm ? orZero(km) : 0; }

}  // namespace

bool offerKindOf(const QString& contentType, OfferKind* kind) {
    OfferKind k;
    if (contentType == kOrderNew)
        k = OfferKind::Order;
    else if (contentType == kBatchNew)
        k = OfferKind::Batch;
    else if (contentType == kBusinessNew)
        k = OfferKind::Business;
    else
        return false;
    // kind may be null; the function then only tests whether the content type is known.
    if (kind) *kind = k;
    return true;
}

QString contentTypeOf(OfferKind kind) {
    switch (kind) {
        case OfferKind::Order:
            return kOrderNew;
        case OfferKind::Batch:
            return kBatchNew;
        case OfferKind::Business:
            return kBusinessNew;
    }
    return QString();
}

// Copies the format character by character. At each '%' it takes the spec up to the conversion
// character and the next argument in order, so arguments must be listed in the order the format
// uses them.
QString fillFormat(const QString& format, const QVariantList& args) {
    QString out;
    out.reserve(format.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out.append(c);
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('%')) {
            out.append(QLatin1Char('%'));
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < format.size() && !isConversion(format.at(end))) ++end;
        if (end >= format.size()) {  // a dangling '%': keep it as text
            out.append(format.mid(i));
            break;
        }
        // Too few arguments is not an error. The spec gets an empty QVariant, which prints as
        // nothing for text and 0 for numbers, and later specs keep counting past the end of the
        // list.
        const QVariant arg = next < args.size() ? args.at(next) : QVariant();
        ++next;
        out.append(convert(format.mid(i, end - i + 1), arg));
        i = end;
    }
    return out;
}

DistanceForms distanceForms(double metres) {
    if (std::isnan(metres)) return {};
    // The switch to kilometres happens strictly above 100 m. For example, 1234 m gives "1.2" 公里,
    // while exactly 100 m gives "100.0" 米.
    if (metres > 100.0) return {QString::asprintf("%.1f", metres / 1000.0), QStringLiteral("公里")};
    return {QString::asprintf("%.1f", metres), QStringLiteral("米")};
}

double metresFromCourier(double latitude, double longitude) {
    return LocationHelper::distanceFromCourier(latitude, longitude);
}

namespace {

// Keeps the raw metres beside the shown forms. A NaN from an uncomputable position leaves both the
// number and the unit empty.
void setDistance(OfferContent& content, double latitude, double longitude) {
    content.distanceMetres = metresFromCourier(latitude, longitude);
    content.distance = distanceForms(content.distanceMetres);
}

}  // namespace

// Fee and advance (price) are clamped once and reused in the money line and the announcement, so
// both always show the same figures.
OfferContent composeOrder(const InOrderDetailModel& order, bool fullTime) {
    OfferContent c;
    const double fee = amount(order.shipping);
    const double price = amount(order.price);
    const double mileage = mileageKm(order.mileage);
    // These are the start place, its detail, the destination and its detail, in the order that the
    // four %@%@ slots of every route sentence consume them.
    const QVariantList route{order.start, order.startAddr2, order.end, order.endAddr2};
    // Types 1 and 3 differ only in picture and name. For a full-time courier both hide the money
    // line and drop the fee from the announcement, while type 2 always shows the advance.
    switch (order.type) {
        case 1:
            c.typeImage = QStringLiteral("song_icon@3x");
            c.typeText = QStringLiteral("帮我送");
            c.priceShown = !fullTime;
            if (!fullTime) c.priceText = fillFormat(QStringLiteral("跑腿费 %.2f 元"), {fee});
            c.announcement =
                fullTime
                    ? fillFormat(
                          QStringLiteral("请注意,有新的订单,帮我送,从%@%@到%@%@大约%.1f公里"),
                          route + QVariantList{mileage})
                    : fillFormat(
                          QStringLiteral(
                              "请注意,有新的订单,帮我送,跑腿费用为%.2f元,从%@%@到%@%@大约%.1f公里"),
                          QVariantList{fee} + route + QVariantList{mileage});
            break;
        case 2:
            c.typeImage = QStringLiteral("mai_icon@3x");
            c.typeText = QStringLiteral("帮我买");
            c.priceShown = true;
            c.priceText = fullTime
                              ? fillFormat(QStringLiteral("本次需垫付金额为 %.2f 元"), {price})
                              : fillFormat(QStringLiteral("跑腿费 %.2f 元, 本次需垫付 %.2f 元"),
                                           {fee, price});
            c.announcement =
                fullTime ? fillFormat(QStringLiteral("请注意,有新的订单,帮我买,本次需垫付金额为 "
                                                     "%.2f元,从%@%@到%@%@大约%.1f 公里"),
                                      QVariantList{price} + route + QVariantList{mileage})
                         : fillFormat(
                               QStringLiteral("请注意,有新的订单,帮我买,跑腿费用为%.2f元, "
                                              "本次需垫付金额为 %.2f元, 从%@%@到%@%@大约%.1f 公里"),
                               QVariantList{fee, price} + route + QVariantList{mileage});
            break;
        case 3:
            c.typeImage = QStringLiteral("qu_icon@3x");
            c.typeText = QStringLiteral("帮我取");
            c.priceShown = !fullTime;
            if (!fullTime) c.priceText = fillFormat(QStringLiteral("跑腿费 %.2f 元"), {fee});
            c.announcement =
                fullTime
                    ? fillFormat(
                          QStringLiteral("请注意,有新的订单,帮我取,从%@%@到%@%@大约%.1f公里"),
                          route + QVariantList{mileage})
                    : fillFormat(
                          QStringLiteral(
                              "请注意,有新的订单,帮我取,跑腿费用为%.2f元,从%@%@到%@%@大约%.1f公里"),
                          QVariantList{fee} + route + QVariantList{mileage});
            break;
        default:
            // Returning here skips every shared field below, so the card gets nothing but
            // defaults.
            return c;  // not presentable
    }
    c.presentable = true;
    c.realTimeShown = true;
    c.remarkText = fillFormat(QStringLiteral("备注: %@"), {order.remark});
    setDistance(c, order.startLatitude, order.startLongitude);
    c.startText = fillFormat(QStringLiteral("%@%@"), {order.start, order.startAddr2});
    c.endShown = true;
    c.endText = fillFormat(QStringLiteral("%@%@"), {order.end, order.endAddr2});
    return c;
}

OfferContent composeBatch(const InBatchOrderDetailModel& batch,
                          const QList<InOrderDetailModel>& members, PushPath path, bool fullTime) {
    Q_UNUSED(fullTime);  // batch texts are the same for every courier
    OfferContent c;
    QString format;
    switch (batch.type) {
        case 1:
            c.typeImage = QStringLiteral("piliang_icon@3x");
            c.typeText = QStringLiteral("批量单");
            format = QStringLiteral(
                "请注意, 有新的订单, 批量单, 共%ld个订单, 总里程为%.1f公里, 从%@%@到%@%@");
            break;
        case 2:
            c.typeImage = QStringLiteral("shunfeng_icon@3x");
            c.typeText = QStringLiteral("顺风单");
            format = QStringLiteral(
                "请注意, 有新的订单, 顺风单, 共%ld个订单, 总里程为%.1f公里, 从%@%@到%@%@");
            break;
        default:
            return c;
    }
    // A batch's destination is taken from its first member only; the batch record's own
    // destination is never read.
    const InOrderDetailModel* first = members.isEmpty() ? nullptr : &members.first();
    const QString toEnd = first ? first->end : QString();
    const QString toEnd2 = first ? first->endAddr2 : QString();
    c.presentable = true;
    c.priceShown = false;
    // Example: cnt 3 and mileage 12.34 fill "%ld" through the 64-bit integer path and "%.1f" as
    // 12.3, giving "共3单, 总共12.3公里".
    c.remarkText =
        fillFormat(QStringLiteral("共%ld单, 总共%.1f公里"), {batch.cnt, mileageKm(batch.mileage)});
    // An en-route order that came as a remote notification is measured to its first
    // member's start; everything else to the batch's own start.
    if (batch.type == 2 && path == PushPath::RemoteNotification && first)
        setDistance(c, first->startLatitude, first->startLongitude);
    else
        setDistance(c, batch.startLatitude, batch.startLongitude);
    c.startText = fillFormat(QStringLiteral("%@%@"), {batch.start, batch.startAddr2});
    c.endShown = true;
    c.endText = fillFormat(QStringLiteral("%@%@"), {toEnd, toEnd2});
    c.announcement = fillFormat(format, {batch.cnt, mileageKm(batch.mileage), batch.start,
                                         batch.startAddr2, toEnd, toEnd2});
    return c;
}

OfferContent composeBusiness(const InBusinessDetailModel& job, PushPath path) {
    OfferContent c;
    c.presentable = true;
    c.typeImage = QStringLiteral("fuwu_icon@3x");
    c.typeText = fillFormat(QStringLiteral("%@"), {job.pCategoryName});
    c.categoryShown = true;
    c.categoryText = job.categoryName;
    c.businessMarkShown = true;
    c.priceShown = true;
    const double price = amount(job.price);
    c.priceText = fillFormat(QStringLiteral("预付金额 : %.2f 元"), {price});
    c.remarkText = fillFormat(QStringLiteral("备注: %@"), {job.remark});
    setDistance(c, job.latitude, job.longitude);
    c.startIcon = QStringLiteral("dizhi_icon@3x");
    c.endIcon = QStringLiteral("dianhua_icon@3x");
    // A null addr1 means there is no detail. An empty but non-null addr1 still takes the two-part
    // form and adds nothing visible.
    const bool hasDetail = !job.addr1.isNull();
    c.startText = hasDetail ? fillFormat(QStringLiteral("%@%@"), {job.addr, job.addr1})
                            : fillFormat(QStringLiteral("%@"), {job.addr});
    // The phone line is shown only for a remote notification. For a custom message, endShown is
    // false and endText stays empty.
    c.endShown = path == PushPath::RemoteNotification;
    if (c.endShown) c.endText = job.phone;
    // The spoken price uses one decimal while the money line uses two, so a price of 20.5 shows as
    // "20.50" on the card and is read out as "20.5".
    c.announcement =
        hasDetail ? fillFormat(QStringLiteral("请注意,有新的服务,服务费用为%.1f元,地址为%@%@"),
                               {price, job.addr, job.addr1})
                  : fillFormat(QStringLiteral("请注意,有新的服务,服务费用为%.1f元,地址为%@"),
                               {price, job.addr});
    return c;
}

}  // namespace offers
