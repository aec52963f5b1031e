/*
 * Builds the text and picture name of each list row from one record, without touching any view.
 * format and addressLine are the building blocks, and kindPicture picks the picture from batch and
 * type. nearbyRow, jobRow, acceptRow and finishRow each fill one row struct; for a batch or type
 * they do not know, they return it with only some parts set.
 */
#include "dispatch/lists/ListTexts.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/records/InBusinessDetailModel.h"
#include "core/records/InOrderDetailModel.h"

namespace lists {

QString format(const char* utf8Format, ...) {
    va_list args;
    va_start(args, utf8Format);
    va_list copy;
    va_copy(copy, args);
    // The first pass, with a null buffer, only measures the output; va_copy leaves args unused for
    // the second pass. A negative or zero size gives an empty string.
    const int size = std::vsnprintf(nullptr, 0, utf8Format, copy);
    va_end(copy);
    std::vector<char> buffer(size > 0 ? size_t(size) + 1 : 1, '\0');
    if (size > 0) std::vsnprintf(buffer.data(), buffer.size(), utf8Format, args);
    va_end(args);
    return QString::fromUtf8(buffer.data());
}

QString addressLine(const char* label, const QString& main, const QString& detail) {
    return QString::fromUtf8(label) + main + detail;
}

QString kindPicture(const InOrderDetailModel& order) {
    if (order.batch == 1) return QStringLiteral("piliang_zi_icon@3x");
    if (order.batch == 2) return QStringLiteral("shunfeng_zi_icon@3x");
    // Batch is checked before type: a batch of 3 gives no picture whatever its type.
    if (order.batch != 0) return {};
    switch (order.type) {
        case 1:
            return QStringLiteral("song_zi_icon@3x");
        case 2:
            return QStringLiteral("mai_zi_icon@3x");
        case 3:
            return QStringLiteral("qu_zi_icon@3x");
        default:
            return {};
    }
}

NearbyRow nearbyRow(const InOrderDetailModel& o, double d, bool fullTime) {
    NearbyRow row;
    row.start = addressLine("取货地址: ", o.start, o.startAddr2);
    row.end = addressLine("收货地址: ", o.end, o.endAddr2);
    // Grabbable does not depend on type, so a batch-0 order of an unknown type still gets an
    // active grab button, though no picture or price line.
    row.grabbable = o.batch == 0 || o.batch == 1 || o.batch == 2;
    // 100 m is the cut between the two forms, not 1 km. A distance that cannot be computed
    // (a position not known) is left out of the line, as the offer card leaves it out.
    const bool known = std::isfinite(d);
    const bool km = d >= 100;
    // Example: d = 1500 gives 1.5 km. d = 99 stays in metres, written 99.0 in a batch row and 99
    // in a single-order row, whose metre format has no decimals.
    const double shown = km ? d / 1000 : d;
    const long cnt = long(o.batchCnt);
    if (o.batch == 1 || o.batch == 2) {
        const QString away = !known ? QString()
                             : km   ? format(", 据您%.1f公里", shown)
                                    : format(", 据您%.1f米", shown);
        row.picture = kindPicture(o);
        row.priceLine = (o.batch == 1 ? format("全程共%.1f公里, 共%ld个订单", o.batchMileage, cnt)
                                      : format("全程%.1f公里, 共%ld个订单", o.batchMileage, cnt)) +
                        away;
        return row;
    }
    // Any other batch or type keeps just the two address lines.
    if (o.batch != 0 || o.type < 1 || o.type > 3) return row;
    row.picture = kindPicture(o);
    const bool buy = o.type == 2;
    const QString away = !known ? QString()
                         : km   ? format(", 据您%.1f公里", shown)
                                : format(", 据您%.f米", shown);
    row.priceLine = format("全程共%.1f公里", o.mileage) + away;
    // Full-time couriers see no earnings. A type-2 order also shows the amount to advance, e.g. a
    // price of 12.5 adds 12.50.
    if (!fullTime) row.priceLine += format(", 本次收益: %.2f元", o.lucre);
    if (buy) row.priceLine += format(", 本次需垫付金额%.2f元", o.price);
    return row;
}

NearbyRow jobRow(const InBusinessDetailModel& job) {
    NearbyRow row;
    QString category = job.pCategoryName;
    // Parent and child category are joined with a middle dot when both exist, e.g. A and B give A
    // · B; either one alone stands by itself.
    if (!job.categoryName.isEmpty())
        category = category.isEmpty() ? job.categoryName
                                      : category + QStringLiteral(" · ") + job.categoryName;
    row.start = QString::fromUtf8("服务项目: ") + category;
    row.end = addressLine("服务地址: ", job.addr, job.addr1);
    row.priceLine = format("服务费: ￥ %.2f", job.price);
    row.grabbable = true;
    return row;
}

AcceptRow acceptRow(const InOrderDetailModel& o, bool fullTime) {
    AcceptRow row;
    row.start = addressLine("取货地址: ", o.start, o.startAddr2);
    row.end = addressLine("收货地址: ", o.end, o.endAddr2);
    if (o.state == 3)
        row.state = QString::fromUtf8("已接单");
    else if (o.state == 4)
        row.state = QString::fromUtf8("已取货");
    else if (o.state == 5)
        row.state = QString::fromUtf8("已送达");
    // Batch rows leave moneyShown false, so no money line shows, and put the count with the batch
    // mileage in the remark, right-aligned.
    if (o.batch == 1 || o.batch == 2) {
        row.picture = kindPicture(o);
        row.remark = format("%ld个订单%.1f公里", long(o.batchCnt), o.batchMileage);
        row.remarkRight = true;
        return row;
    }
    if (o.batch != 0) return row;
    row.moneyShown = true;
    // Full-time couriers see only the mileage; others also see the shipping fee and the tip.
    row.moneyLine = fullTime ? format("大约 %.1f公里", o.mileage)
                             : format("跑腿费,%.2f元. 小费, %.2f元,  大约 %.1f公里", o.shipping,
                                      o.tip, o.mileage);
    row.picture = kindPicture(o);
    row.remark = o.remark.isEmpty() ? QString::fromUtf8("备注 : 无")
                                    : QString::fromUtf8("备注 : ") + o.remark;
    return row;
}

FinishRow finishRow(const InOrderDetailModel& o, bool fullTime) {
    FinishRow row;
    row.state = QString::fromUtf8("已完成");
    if (o.batch == 1 || o.batch == 2) {
        row.picture = kindPicture(o);
        row.start = addressLine("取货地址: ", o.start, o.startAddr2);
        row.end = addressLine("收货地址: ", o.end, o.endAddr2);
        row.phoneAndEvaluation = format("%ld个订单共%.1f公里", long(o.batchCnt), o.mileage);
        return row;
    }
    if (o.batch != 0) return row;
    row.picture = kindPicture(o);
    row.start = QString::fromUtf8("订单号: ") + o.sku;
    row.end =
        fullTime ? format("公里数: %.1f 公里", o.mileage) : format("跑腿费: %.2f 元", o.shipping);
    // An evaluation of 0 reads as not yet evaluated; any other value is printed as a whole number.
    row.phoneAndEvaluation = o.evaluation != 0 ? format("客户评价: %ld", long(o.evaluation))
                                               : QString::fromUtf8("客户评价: 未评价");
    return row;
}

}  // namespace lists
