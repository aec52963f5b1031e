/*
 * Splits per-order conversion work across threads with parallelSlices. Each converter sizes a
 * result vector to its input and lets every slice fill only its own indices. The calling thread
 * then collects the filled slots in input order and drops the empty ones.
 */
#include "dispatch/lists/OrderBatchWork.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "core/records/OrderArchive.h"
#include "platform/net/Mapper.h"

namespace lists {

void parallelSlices(qsizetype n, const std::function<void(qsizetype, qsizetype)>& work, int threads,
                    qsizetype minimum) {
    if (n <= 0) return;
    // hardware_concurrency may report 0, and the max with 1 then forces inline running. Example: 4
    // cores and 1000 items give 4 slices of 250.
    int count = threads > 0 ? threads
                            : int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    if (n < minimum || count <= 1) {
        work(0, n);
        return;
    }
    count = int(std::min<qsizetype>(count, n));
    std::vector<std::thread> workers;
    workers.reserve(size_t(count - 1));
    // Ceiling division makes the slices cover all n, and the last slice may be shorter. A begin at
    // or past n ends the loop early: with minimum lowered, n = 9 and 8 threads give step 2 and
    // only five slices.
    const qsizetype step = (n + count - 1) / count;
    // The caller takes the first slice itself.
    for (int i = 1; i < count; ++i) {
        const qsizetype begin = i * step, end = std::min(n, begin + step);
        if (begin >= end) break;
        // work is captured by reference; the joins below keep it alive until every worker has
        // ended.
        workers.emplace_back([&work, begin, end] { work(begin, end); });
    }
    work(0, std::min(n, step));
    for (auto& t : workers) t.join();
}

QList<InOrderDetailModel> ordersFromJson(const QJsonArray& orders) {
    std::vector<std::optional<InOrderDetailModel>> mapped(size_t(orders.size()));
    parallelSlices(orders.size(), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            const QJsonValue element = orders.at(i);
            // A non-object element leaves its slot empty and so is left out of the result.
            if (element.isObject())
                mapped[size_t(i)] = platform::Mapper::toRecord<InOrderDetailModel>(element);
        }
    });
    QList<InOrderDetailModel> out;
    out.reserve(orders.size());
    for (auto& item : mapped)
        if (item) out.append(std::move(*item));
    return out;
}

QVariantList archivesOf(const QList<InOrderDetailModel>& orders) {
    std::vector<QByteArray> data(size_t(orders.size()));
    parallelSlices(orders.size(), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            data[size_t(i)] = OrderArchive::archivedData(orders.at(i));
    });
    QVariantList out;
    out.reserve(orders.size());
    for (auto& bytes : data) out.append(QVariant(std::move(bytes)));
    return out;
}

QList<InOrderDetailModel> ordersFromArchives(const QVariantList& archives) {
    std::vector<std::optional<InOrderDetailModel>> mapped(size_t(archives.size()));
    parallelSlices(archives.size(), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            const QVariant& item = archives.at(i);
            // A value that is not a byte array leaves its slot empty and is dropped.
            if (item.typeId() != QMetaType::QByteArray) continue;
            mapped[size_t(i)] = OrderArchive::unarchiveOrder(item.toByteArray());
        }
    });
    QList<InOrderDetailModel> out;
    out.reserve(archives.size());
    for (auto& item : mapped)
        if (item) out.append(std::move(*item));
    return out;
}

}  // namespace lists
