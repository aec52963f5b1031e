#pragma once
// What an offer card shows and what the announcer says for a pushed offer: an errand
// order ("ordernew", types 1 deliver, 2 buy, 3 fetch), a batch or en-route order
// ("batchnew", types 1 and 2) or a local-service job ("businessnew").
//
// Everything here is a pure function of the records, the path the push came by, whether
// the courier is full-time (full-time couriers hear and see no fees) and the courier's
// position, so every text can be checked in a table.
//
// Texts from records are only ever inserted into the fixed formats below, never used as
// a format themselves; an absent text is inserted as nothing.

#include <QList>
#include <QString>
#include <QVariantList>
#include <limits>

#include "core/records/InBatchOrderDetailModel.h"
#include "core/records/InBusinessDetailModel.h"
#include "core/records/InOrderDetailModel.h"

namespace offers {

enum class OfferKind { Order, Batch, Business };

// Beyond these an amount (fee, advance, job price) or a mileage is taken as absent (0).
inline constexpr double kMaxAmountYuan = 100000.0;
inline constexpr double kMaxMileageKm = 10000.0;
// Which intake the offer came by: a few card fields differ between the two.
enum class PushPath { RemoteNotification, CustomMessage };

// "ordernew", "batchnew", "businessnew"; false for any other content type.
bool offerKindOf(const QString& contentType, OfferKind* kind);
QString contentTypeOf(OfferKind kind);

// Fills a printf-style format: "%@" takes a text (absent text: nothing), "%d"/"%ld" an
// integer, "%.1f", "%.2f", "%0.1g" ... a number, "%%" a percent sign. The arguments are
// inserted as they are; nothing in them is read as a format.
QString fillFormat(const QString& format, const QVariantList& args);

// The distance as the card shows it: over 100 m in kilometres ("%.1f", "公里"), 100 m or
// less in metres ("%.1f", "米"). A distance that cannot be computed (NaN) shows nothing.
struct DistanceForms {
    QString number;
    QString unit;
};
DistanceForms distanceForms(double metres);

// The card's fields and the announcement for one offer.
struct OfferContent {
    bool presentable = false;  // false: a sub-kind the card cannot show; nothing else is set
    QString typeImage;
    QString typeText;
    bool realTimeShown = false;
    bool categoryShown = false;
    QString categoryText;
    bool businessMarkShown = false;
    bool priceShown = false;
    QString priceText;  // left as it was when hidden (empty here)
    QString remarkText;
    double distanceMetres = std::numeric_limits<double>::quiet_NaN();
    DistanceForms distance;
    QString startIcon;  // empty: the card's own start picture
    QString startText;
    QString endIcon;  // empty: the card's own destination picture
    bool endShown = true;
    QString endText;
    QString announcement;
};

// Metres from the courier (PostmanImformationHelper's position) to a point.
double metresFromCourier(double latitude, double longitude);

OfferContent composeOrder(const InOrderDetailModel& order, bool fullTime);
// `members` are the batch's "orders" as order records, in their order; an empty list has
// no first member: the destination line and the spoken destination are then empty, and the
// distance is measured to the batch's own start.
OfferContent composeBatch(const InBatchOrderDetailModel& batch,
                          const QList<InOrderDetailModel>& members, PushPath path, bool fullTime);
OfferContent composeBusiness(const InBusinessDetailModel& job, PushPath path);

}  // namespace offers
