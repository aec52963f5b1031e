// Replies of the server fed to the record mapper, both directions.
#include <QJsonArray>
#include <QJsonDocument>

#include "core/records/GetPostmanDetailsModel.h"
#include "core/records/HistoryOrderModel.h"
#include "core/records/InBatchOrderDetailModel.h"
#include "core/records/InBusinessDetailModel.h"
#include "core/records/InOrderDetailModel.h"
#include "core/records/MoreBusinessModel.h"
#include "core/records/OrderDetailModel.h"
#include "core/records/ShiYan.h"
#include "core/records/returnCode.h"
#include "core/records/returnRegisterModel.h"
#include "platform/net/Mapper.h"

using platform::Mapper;

// Maps the value to a record of type R, writes that record back to a JSON object and maps the
// object again; every result is dropped, so only a crash or a sanitizer report marks a failure.
template <class R>
static void roundTrip(const QJsonValue& value) {
    const R record = Mapper::toRecord<R>(value);
    const QJsonObject back = Mapper::toJson(record);
    (void)Mapper::toRecord<R>(back);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Anything but an object, including bytes that do not parse, falls to doc.array(), which is
    // empty for a non-array document, so the mappers below still run on each input.
    const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    roundTrip<ShiYan>(value);
    roundTrip<returnRegisterModel>(value);
    roundTrip<GetPostmanDetailsModel>(value);
    roundTrip<returnCode>(value);
    roundTrip<InOrderDetailModel>(value);
    roundTrip<OrderDetailModel>(value);
    roundTrip<InBatchOrderDetailModel>(value);
    roundTrip<InBusinessDetailModel>(value);
    roundTrip<MoreBusinessModel>(value);
    // The orders field is mapped as a list of order detail records, and the whole value is tried
    // as such a list too.
    const HistoryOrderModel history = Mapper::toRecord<HistoryOrderModel>(value);
    (void)Mapper::toRecords<InOrderDetailModel>(history.orders);
    (void)Mapper::toRecords<InOrderDetailModel>(value);
    return 0;
}
