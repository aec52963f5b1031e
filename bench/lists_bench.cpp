// The accepted-orders list taking a reply of 10000 orders: the reply parsed (on a worker
// thread in the app), then the list's reply routine on the main thread: map into records,
// archive every record and hand the user defaults their change (their writer thread
// serialises and writes the file), then (as after a failed request) read the offline copy
// back, as kept for the courier signed in. Compared with parsing the same bytes alone.
// "stall_ms_max" is the longest single block of main-thread work for one reply (the list's
// reply routine), over all iterations.
//
// And what the request manager's connections cost: changes in a row, each sent from the
// routine of the one before, each on a connection (and access manager) of its own, against
// reads in a row on the shared manager, both from a loopback server that closes after each
// answer without saying so. "ms_per_request" is the mean time from one send to the next.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/Singletonbrko.h"
#include "core/records/OrderArchive.h"
#include "dispatch/lists/AcceptListTableViewController.h"
#include "dispatch/lists/OrderBatchWork.h"
#include "platform/net/Mapper.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/UserDefaults.h"
#include "BenchSmoke.h"

namespace {

// One order as the service lists it for the courier (the keys the records carry).
QJsonObject orderDictionary(int i) {
    return QJsonObject{
        {"id", QString::number(50001 + i)},
        {"sku", QStringLiteral("SN%1").arg(50001 + i)},
        {"type", 1 + i % 3},
        {"userName", QString::fromUtf8("客户")},
        {"userPhone", "13800000001"},
        {"state", 3 + i % 2},
        {"start", QString::fromUtf8("郑州市金水区花园路")},
        {"startAddr2", QString::fromUtf8("国基路口")},
        {"startLongitude", 113.6253 + i * 1e-5},
        {"startLatitude", 34.7466 + i * 1e-5},
        {"end", QString::fromUtf8("郑州市金水区经三路")},
        {"endAddr2", QString::fromUtf8("农业路口")},
        {"endLongitude", 113.6163},
        {"endLatitude", 34.7586},
        {"fromPhone", "13800000001"},
        {"name", QString::fromUtf8("收件人")},
        {"phone", "13800000002"},
        {"price", i % 3 == 1 ? 25.5 : 0.0},
        {"remark", i % 4 == 0 ? QString::fromUtf8("请尽快送达") : QString()},
        {"mileage", 1.62},
        {"shipping", 11.24},
        {"tip", 0.0},
        {"lucre", 8.99},
        {"createAt", "2024-05-01 10:00:00"},
        {"catchAt", "2024-05-01 10:01:00"},
        {"postman", "c1"},
        {"evaluation", 0},
        {"batch", 0},
        {"batchCnt", 0},
        {"zone", "410100"},
        {"pics", QJsonArray{}},
        {"postmanPics", QJsonArray{}},
    };
}

QByteArray replyBytes(int n) {
    QJsonArray orders;
    for (int i = 0; i < n; ++i) orders.append(orderDictionary(i));
    const QJsonObject page{{"page", 1}, {"limit", 10000}, {"total", n}, {"maxPage", 1}};
    return QJsonDocument(
               QJsonObject{{"state", 0}, {"action", "list"}, {"page", page}, {"orders", orders}})
        .toJson(QJsonDocument::Compact);
}

QJsonValue parse(const QByteArray& bytes) {
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

void BM_ParseOnly(benchmark::State& state) {
    const QByteArray bytes = replyBytes(int(state.range(0)));
    for (auto _ : state) {
        QJsonValue value = parse(bytes);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_AcceptedListIngest(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray bytes = replyBytes(n);
    // As a sign-in leaves it: the list keeps its offline copy for the courier signed in (the
    // orders' "postman"); with none, it keeps no copy.
    Singletonbrko::shareSingletonbrko().Id = QStringLiteral("c1");
    auto list = std::make_unique<AcceptListTableViewController>();
    list->loadViewIfNeeded();
    double stallMax = 0, stallSum = 0, readBackSum = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        // The app parses a reply this large on a worker thread (RequestManager): the main
        // thread's part starts with the parsed value.
        const QJsonValue reply = parse(bytes);
        QElapsedTimer timer;
        timer.start();
        list->handleReply(reply);  // map, archive, hand the defaults their change, redraw
        const double stall = timer.nsecsElapsed() / 1e6;
        timer.restart();
        list->showOfflineCopy();  // what a failed request does: read the copy back
        const double readBack = timer.nsecsElapsed() / 1e6;
        if (list->acceptBuyOrderAry().size() != n) state.SkipWithError("offline copy lost rows");
        stallMax = std::max(stallMax, stall);
        stallSum += stall;
        readBackSum += readBack;
        ++rounds;
    }
    state.counters["stall_ms_max"] = stallMax;
    state.counters["stall_ms_mean"] = rounds ? stallSum / rounds : 0;
    state.counters["readback_ms_mean"] = rounds ? readBackSum / rounds : 0;
    state.counters["defaults_MB"] =
        QFileInfo(platform::UserDefaults::standard().filePath()).size() / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * n);
}

// The steps of the routine one by one, to see where the time goes: mapping and archiving
// (spread over the cores, as the list does), serialising the defaults, and the atomic
// write of the defaults file; then reading the copy back.
void BM_Steps(benchmark::State& state) {
    const QByteArray bytes = replyBytes(int(state.range(0)));
    const QJsonValue value = parse(bytes);
    double map = 0, archive = 0, serialise = 0, write = 0, unarchive = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto model = platform::Mapper::toRecord<HistoryOrderModel>(value);
        const auto rows = lists::ordersFromJson(model.orders);
        map += t.nsecsElapsed() / 1e6;
        t.restart();
        const QVariantList archives = lists::archivesOf(rows);
        archive += t.nsecsElapsed() / 1e6;
        t.restart();
        QByteArray image;
        {
            QDataStream out(&image, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            out << QVariantMap{{"benchSteps", archives}};
        }
        serialise += t.nsecsElapsed() / 1e6;
        t.restart();
        platform::UserDefaults::standard().setObject("benchSteps", archives);
        write += t.nsecsElapsed() / 1e6;
        t.restart();
        const auto back =
            lists::ordersFromArchives(platform::UserDefaults::standard().arrayForKey("benchSteps"));
        unarchive += t.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(back);
        benchmark::DoNotOptimize(image);
    }
    const double n = double(state.iterations());
    state.counters["map_ms"] = map / n;
    state.counters["archive_ms"] = archive / n;
    state.counters["serialise_ms"] = serialise / n;
    state.counters["defaults_write_ms"] = write / n;
    state.counters["unarchive_ms"] = unarchive / n;
    platform::UserDefaults::standard().removeObjectForKey("benchSteps");
}

// A loopback HTTP/1.1 server on a thread of its own: it answers each request (200, a JSON
// body, no "Connection" header) and closes the connection.
class QuietCloseServer {
  public:
    QuietCloseServer() {
        thread_.start();
        QMetaObject::invokeMethod(
            &anchor_, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }
    ~QuietCloseServer() {
        QMetaObject::invokeMethod(
            &anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

  private:
    struct Anchor : QObject {
        explicit Anchor(QThread* thread) { moveToThread(thread); }
    };
    void listen() {
        server_ = new QTcpServer;
        server_->listen(QHostAddress::LocalHost);
        port_ = server_->serverPort();
        QObject::connect(server_, &QTcpServer::newConnection, server_, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    static void answer(QTcpSocket* socket) {
        const QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
        socket->setProperty("pending", pending);
        const qsizetype headEnd = pending.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        qsizetype length = 0;
        for (const QByteArray& line : pending.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (pending.size() < headEnd + 4 + length) return;
        const QByteArray body = R"({"state":0})";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QThread thread_;
    Anchor anchor_{&thread_};
    QTcpServer* server_ = nullptr;
    quint16 port_ = 0;
};

// range(0) requests one after another, each sent from the routine of the one before; a
// change (POST) when `change`, else a read (GET).
void requestsInARow(benchmark::State& state, bool change) {
    QuietCloseServer server;
    platform::RequestManager manager;
    manager.setRequestHeader("Content-Type", "application/json");
    const QString url = server.baseUrl() + "/postman/business/refuse";
    const int n = int(state.range(0));
    int failed = 0;
    QElapsedTimer all;
    all.start();
    for (auto _ : state) {
        int done = 0;
        std::function<void()> next = [&] {
            if (done == n) return;
            auto answered = [&](auto&&...) {
                ++done;
                next();
            };
            auto refused = [&](const platform::NetError&) {
                ++failed;
                ++done;
                next();
            };
            if (change)
                manager.POST(url, QJsonObject{{"id", "7"}}, answered, refused);
            else
                manager.GET(url, answered, refused);
        };
        next();
        while (done < n) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The changes' access managers go on the turn after their routines ran.
        QCoreApplication::processEvents();
    }
    if (failed > 0) state.SkipWithError("a request failed");
    state.counters["ms_per_request"] = all.nsecsElapsed() / 1e6 / double(state.iterations() * n);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ChangesInARow(benchmark::State& state) { requestsInARow(state, true); }
void BM_ReadsInARow(benchmark::State& state) { requestsInARow(state, false); }

}  // namespace

BENCHMARK(BM_ChangesInARow)->Arg(benchSize(100, 5))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadsInARow)->Arg(benchSize(100, 5))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Steps)->Arg(benchSize(10000, 100))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Arg(benchSize(10000, 100))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcceptedListIngest)->Arg(benchSize(10000, 100))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::DataDirectory::set(dir.path());
    platform::UserDefaults::standard().resetForTests();
    platform::Log::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
