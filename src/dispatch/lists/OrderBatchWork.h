#pragma once
// The per-order work of a large list reply, spread over worker threads while the calling
// (main) thread waits for the result: mapping order dictionaries into records, writing
// each record's keyed archive, reading archives back. Results are exactly those of
// Mapper::toRecords, OrderArchive::archivedList and OrderArchive::unarchiveOrders (order
// kept, non-objects and unreadable archives skipped); small inputs stay on the caller.

#include <QJsonArray>
#include <QList>
#include <QVariantList>
#include <functional>

#include "core/records/InOrderDetailModel.h"

namespace lists {

// Runs work(begin, end) over slices of [0, n) on up to `threads` threads (0: one per
// core, at most 8) and returns when all are done. Below `minimum` items it runs inline.
void parallelSlices(qsizetype n, const std::function<void(qsizetype begin, qsizetype end)>& work,
                    int threads = 0, qsizetype minimum = 256);

QList<InOrderDetailModel> ordersFromJson(const QJsonArray& orders);
QVariantList archivesOf(const QList<InOrderDetailModel>& orders);
QList<InOrderDetailModel> ordersFromArchives(const QVariantList& archives);

}  // namespace lists
