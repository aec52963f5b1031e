// What a riding route costs the map, by its number of steps: adding n pins (each with its
// view from the reuse queue or new, as the route drawing does) should grow linearly with n
// (the reported complexity: O(N)); and reading a route reply that has already been parsed as
// JSON (off the main thread), which is what the main thread does with it, keeps at most
// RouteReplyParser::kMaxSteps steps however many it holds (the "kept" counter), so its time
// stays flat past the bound.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <string>

#include "platform/map/Annotation.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/log/Log.h"
#include "platform/map/RouteReplyParser.h"
#include "BenchSmoke.h"

using namespace platform::map;

namespace {

class StepPins : public MapViewDelegate {
  public:
    AnnotationView* viewForAnnotation(MapView* map, Annotation* annotation) override {
        if (AnnotationView* reused = map->dequeueReusableAnnotationView("route_node"))
            return reused;
        auto* view = new AnnotationView(annotation, "route_node");
        view->setImage(pin);
        view->setCanShowCallout(true);
        return view;
    }
    QPixmap pin = [] {
        QPixmap p(22, 22);
        p.fill(Qt::blue);
        return p;
    }();
};

void BM_AddStepPins(benchmark::State& state) {
    const int n = int(state.range(0));
    StepPins delegate;
    for (auto _ : state) {
        state.PauseTiming();
        auto map = std::make_unique<MapView>();
        map->setDelegate(&delegate);
        map->resize(375, 230);
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            auto* pin = new PointAnnotation;
            pin->setCoordinate({34.7466 + i * 1e-6, 113.6253});
            map->addAnnotation(pin);
        }
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_AddStepPins)
    ->RangeMultiplier(4)
    ->Range(1000, benchSize(256000, 1000))
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

QByteArray routeReply(int steps) {
    std::string body = R"({"code":"Ok","waypoints":[{"location":[113.6253,34.7466]},)"
                       R"({"location":[113.6253,34.8466]}],"routes":[{"legs":[{"steps":[)";
    for (int i = 0; i < steps; ++i) {
        const std::string at = "[113.6253," + std::to_string(34.7466 + i * 1e-6) + "]";
        if (i) body += ",";
        body += R"({"maneuver":{"type":"turn","modifier":"left","location":)" + at +
                R"(,"bearing_after":90},"name":"","geometry":{"coordinates":[)" + at + "," + at +
                "]}}";
    }
    body += "]}]}]}";
    return QByteArray::fromStdString(body);
}

void BM_ReadRouteReply(benchmark::State& state) {
    const QByteArray body = routeReply(int(state.range(0)));
    const QJsonValue reply(QJsonDocument::fromJson(body).object());
    int kept = 0;
    for (auto _ : state) {
        RidingRouteResult result;
        benchmark::DoNotOptimize(RouteReplyParser::parse(reply, &result));
        kept = int(result.routes.value(0).steps.size());
    }
    state.counters["kept"] = kept;
    state.counters["bytes"] = double(body.size());
}
BENCHMARK(BM_ReadRouteReply)
    ->RangeMultiplier(10)
    ->Range(100, benchSize(100000, 100))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Log::setSink([](const QString&) {});  // one line per reply past the bound
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
