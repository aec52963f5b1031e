// Start-up to the first frame of the home screen: the delegate's launch sequence with
// the home screen as root, until its window has been painted once. The launch pause is
// left out (the virtual clock skips it); push and speech use their in-process doubles.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "app/AppDelegate.h"
#include "platform/app/Application.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/push/FakePushClient.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/PhoneWindow.h"
#include "BenchSmoke.h"

static void BM_StartUpToFirstHomeFrame(benchmark::State& state) {
    QTemporaryDir dir;
    platform::DataDirectory::set(dir.path());
    platform::Settings::shared().set("bundleVersion", "1");
    platform::Settings::shared().set("position", "34.7466,113.6253");
    platform::Settings::shared().set("apiBase", "http://127.0.0.1:9");
    platform::Settings::shared().set("geocoderBase", "http://127.0.0.1:9");
    platform::UserDefaults::standard().reload();
    platform::UserDefaults::standard().setObject("CFBundleVersion", "1");
    platform::UserDefaults::standard().setObject("phone", "13800000000");
    for (auto _ : state) {
        platform::installVirtualClock();
        platform::installPushClient(std::make_unique<platform::FakePushClient>());
        auto* delegate = new AppDelegate();
        platform::Application::shared().setDelegate(delegate);
        delegate->didFinishLaunchingWithOptions({});
        const QImage frame = delegate->window()->grab().toImage();  // the first frame
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        delete delegate->window();
        delete delegate;
        platform::Application::shared().resetForTests();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstHomeFrame)->Unit(benchmark::kMillisecond)->Iterations(benchSize(20, 1));

// The baseline: a bare Qt Widgets window of the phone's size, made and shown to its first
// frame in the same run. The ratio of the two is the app's own start-up cost.
static void BM_BareWindowToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new QWidget();
        window->resize(375, 667);
        window->setStyleSheet(QStringLiteral("background: white;"));
        window->show();
        const QImage frame = window->grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareWindowToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(benchSize(20, 1));

// Reading a settings file of N keys the app does not know, as a person may write by mistake:
// the time grows with N (the complexity the run reports), not with its square.
static void BM_SettingsFileOfUnknownKeys(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"apiBase": "http://127.0.0.1:9")");
    for (qint64 i = 0; i < state.range(0); ++i)
        file.write(QStringLiteral(R"(, "key%1": %1)").arg(i).toUtf8());
    file.write("}");
    file.close();
    platform::Log::setSink([](const QString&) {});
    for (auto _ : state) {
        platform::Settings::shared().resetForTests();
        benchmark::DoNotOptimize(platform::Settings::shared().loadFile(path));
    }
    platform::Log::setSink(nullptr);
    platform::Settings::shared().resetForTests();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SettingsFileOfUnknownKeys)
    ->RangeMultiplier(2)
    ->Range(10000, benchSize(80000, 10000))
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
