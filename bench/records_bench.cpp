// Orders from a list reply: parsing alone, parsing and mapping into records, writing each
// record to a keyed archive and reading the archives back.

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/records/OrderArchive.h"
#include "platform/net/Mapper.h"
#include "BenchSmoke.h"

namespace {

// One order of 34 keys; id, sku, type, user, addresses and start coordinates vary with i (i = 7
// gives sku "SKU1000007", type 2), and one key holds a nested object beside the order's fields.
QJsonObject orderDictionary(int i) {
    return QJsonObject{
        {"id", i},
        {"sku", QStringLiteral("SKU%1").arg(1000000 + i)},
        {"type", 1 + i % 3},
        {"user", QStringLiteral("u%1").arg(i)},
        {"userName", QStringLiteral("客户%1").arg(i)},
        {"userPhone", "13800000000"},
        {"state", 3},
        {"start", QStringLiteral("郑州市金水区花园路%1号").arg(i)},
        {"startAddr2", "2号楼"},
        {"startLongitude", 113.6654 + i * 1e-5},
        {"startLatitude", 34.7466 + i * 1e-5},
        {"end", "郑州市二七区大学路"},
        {"endAddr2", "东门"},
        {"endLongitude", 113.6401},
        {"endLatitude", 34.7253},
        {"fromPhone", "13900000000"},
        {"name", "收件人"},
        {"phone", "13700000000"},
        {"price", 12.34},
        {"remark", ""},
        {"mileage", 3.2},
        {"shipping", 8},
        {"tip", 2},
        {"total", 22.34},
        {"lucre", 7.5},
        {"payType", 1},
        {"createAt", "2024-05-01 10:00:00"},
        {"catchAt", "2024-05-01 10:01:00"},
        {"pics", QJsonArray{"http://host/img/a.png", "http://host/img/b.png"}},
        {"evaluation", 5},
        {"batch", 0},
        {"batchMileage", 0},
        {"zone", "410100"},
        {"unknownKey", QJsonObject{{"nested", true}}},
    };
}

// A compact top-level JSON array of n orders, built before any timing loop.
QByteArray replyBytes(int n) {
    QJsonArray orders;
    for (int i = 0; i < n; ++i) orders.append(orderDictionary(i));
    return QJsonDocument(orders).toJson(QJsonDocument::Compact);
}

// The baseline: items and bytes per second here, set against BM_ParseAndMap, show what mapping
// adds per order.
void BM_ParseOnly(benchmark::State& state) {
    const QByteArray bytes = replyBytes(int(state.range(0)));
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ParseAndMap(benchmark::State& state) {
    const QByteArray bytes = replyBytes(int(state.range(0)));
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        QList<InOrderDetailModel> orders =
            platform::Mapper::toRecords<InOrderDetailModel>(doc.array());
        benchmark::DoNotOptimize(orders);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Archive(benchmark::State& state) {
    // Parsing and mapping happen once outside the loop, so only archivedList is timed.
    const QList<InOrderDetailModel> orders = platform::Mapper::toRecords<InOrderDetailModel>(
        QJsonDocument::fromJson(replyBytes(int(state.range(0)))).array());
    for (auto _ : state) {
        QVariantList items = OrderArchive::archivedList(orders);
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Unarchive(benchmark::State& state) {
    // The archives are made once, so each iteration times only reading them back.
    const QVariantList items =
        OrderArchive::archivedList(platform::Mapper::toRecords<InOrderDetailModel>(
            QJsonDocument::fromJson(replyBytes(int(state.range(0)))).array()));
    for (auto _ : state) {
        QList<InOrderDetailModel> orders = OrderArchive::unarchiveOrders(items);
        // A short result marks the run as failed instead of reporting a time for fewer records.
        if (orders.size() != items.size()) state.SkipWithError("an archive did not read back");
        benchmark::DoNotOptimize(orders);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 1000 and 10000 records; 100 in the smoke run.
void recordCounts(benchmark::internal::Benchmark* bench) {
    // The smoke run takes a single small count.
    if (benchSmoke()) {
        bench->Arg(100);
        return;
    }
    // Two counts ten times apart show whether the per-record rate holds as the list grows.
    bench->Arg(1000)->Arg(10000);
}

}  // namespace

// All four benchmarks use the same record counts, so their per-record rates line up.
BENCHMARK(BM_ParseOnly)->Apply(recordCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndMap)->Apply(recordCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Archive)->Apply(recordCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unarchive)->Apply(recordCounts)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
