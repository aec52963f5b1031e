// The bills page taking a reply of 10000 bills: the reply parsed (on a worker thread, as the
// request manager does for a body this large), then on the main thread mapped into bill
// records, the table reloaded and the rows in view painted. "stall_ms_max" is the longest
// single block of main-thread work for one reply over all iterations; "ratio_to_parse" is
// the mean of that block over the mean of a bare parse of the same bytes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "centre/AccountListViewController.h"
#include "platform/log/Log.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/TableView.h"
#include "BenchSmoke.h"

namespace {

// One bill as the service lists it.
QJsonObject billDictionary(int i) {
    static const int types[] = {1, 1, 2, 1, 7, 3, 8, 1};
    const int type = types[i % 8];
    return QJsonObject{
        {"name", QString::fromUtf8("张三")},
        {"phone", "13912345678"},
        {"type", type},
        {"amount", 8.8 + (i % 17) * 1.25},
        {"balance", 2680 + i % 300},
        {"payType", type == 3 ? 1 : 0},
        {"remark", QString::fromUtf8(type == 3 ? "提现到银行卡 尾号3445" : "订单收入")},
        {"createAt", "2024-06-29 22:26:40"},
        {"postman", "10001"},
        {"card", type == 3 ? "6222020200112233445" : ""}};
}

QByteArray replyBytes(int n) {
    QJsonArray bills;
    for (int i = 0; i < n; ++i) bills.append(billDictionary(i));
    const QJsonObject page{{"page", 1}, {"limit", n}, {"total", n}, {"maxPage", 1}};
    return QJsonDocument(
               QJsonObject{{"state", 0}, {"action", "bill"}, {"page", page}, {"bill", bills}})
        .toJson(QJsonDocument::Compact);
}

QJsonValue parse(const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).object(); }

double meanParseMs = 0;

void BM_ParseOnly(benchmark::State& state) {
    const QByteArray bytes = replyBytes(int(state.range(0)));
    double sum = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QJsonValue value = parse(bytes);
        sum += timer.nsecsElapsed() / 1e6;
        ++rounds;
        benchmark::DoNotOptimize(value);
    }
    meanParseMs = rounds ? sum / rounds : 0;
    state.counters["parse_ms_mean"] = meanParseMs;
    state.counters["reply_MB"] = bytes.size() / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BillsPageIngest(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray bytes = replyBytes(n);
    auto page = std::make_unique<AccountListViewController>();
    QWidget* view = page->view();
    view->resize(375, 667);
    view->show();
    QApplication::processEvents();
    double stallMax = 0, stallSum = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QJsonValue value = parse(bytes);  // the worker thread's part
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        page->handleReply(value);  // map, replace the list, reload the table
        view->repaint();           // the rows in view drawn
        const double stall = timer.nsecsElapsed() / 1e6;
        if (page->AccountListTableView->numberOfRows() != n) state.SkipWithError("rows lost");
        stallMax = std::max(stallMax, stall);
        stallSum += stall;
        ++rounds;
    }
    const double mean = rounds ? stallSum / rounds : 0;
    state.counters["stall_ms_max"] = stallMax;
    state.counters["stall_ms_mean"] = mean;
    state.counters["ratio_to_parse"] = meanParseMs > 0 ? mean / meanParseMs : 0;
    state.counters["cells"] = page->AccountListTableView->cellCount();
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_ParseOnly)->Arg(benchSize(10000, 100))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillsPageIngest)->Arg(benchSize(10000, 100))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::DataDirectory::set(dir.path());
    platform::Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
