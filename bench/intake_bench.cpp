// The intake of a pushed offer, in process: from the push client's custom message to the
// home screen's offer card shown and the announcement's speech started.
//
// - BM_CustomMessageToCardShownAndSpeechStarted: the whole home screen, the fake push
//   client posting the message, the fake speech backend (speech starts at once).
// - BM_CustomMessageToSpokenAudioWritten: the same with espeak-ng, until the 8 kHz audio
//   file of the announcement is written (synthesis runs on its worker thread).
// - BM_ComposeAnnouncement: the card texts and the announcement of one offer alone.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include "core/CourierSession.h"
#include "core/PostmanImformationHelper.h"
#include "core/records/InOrderDetailModel.h"
#include "dispatch/HomePageViewController.h"
#include "dispatch/offers/OfferAnnouncement.h"
#include "dispatch/offers/OfferCard.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/push/FakePushClient.h"
#include "platform/settings/Settings.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "BenchSmoke.h"

namespace {

// Each call gives an offer with a different id (1000 + i), and the type cycles through 1, 2 and 3,
// so i = 4 gives type 2.
QJsonObject orderRecord(int i) {
    return QJsonObject{{"id", QString::number(1000 + i)},
                       {"type", 1 + i % 3},
                       {"start", "金水区"},
                       {"startAddr2", "花园路1号"},
                       {"end", "二七区"},
                       {"endAddr2", "大学路2号"},
                       {"shipping", 12.5},
                       {"price", 30},
                       {"mileage", 3.26},
                       {"remark", "轻放"},
                       {"startLatitude", 34.76},
                       {"startLongitude", 113.65}};
}

// Holds the home screen inside its navigation stack, set up anew for each benchmark on a temporary
// data directory, the virtual clock and the fake push client. circle and card are read from the
// home screen once, and each benchmark skips when either is null.
struct World {
    QTemporaryDir dir;
    platform::FakePushClient* push = nullptr;
    platform::ui::NavigationController* stack = nullptr;
    HomePageViewController* home = nullptr;
    platform::ui::Button* circle = nullptr;
    offers::OfferCard* card = nullptr;

    World() {
        platform::DataDirectory::set(dir.path());
        platform::Log::setSink([](const QString&) {});
        platform::installVirtualClock();
        platform::Settings::shared().set("apiBase", "http://127.0.0.1:9");
        // The fake client is installed before the home screen is made, and the benchmarks inject
        // messages through this pointer.
        push = &platform::installFakePushClient();
        PostmanImformationHelper::manager().nowLatitude = 34.75;
        PostmanImformationHelper::manager().nowLongtitude = 113.62;
        // Offers reach a signed-in courier: the one of the sign-in the device kept.
        CourierSession::shared().resumeSaved();
        home = new HomePageViewController();
        stack = new platform::ui::NavigationController(home);
        // The view is loaded before circleButton and offerCard() are read below.
        home->loadViewIfNeeded();
        circle = home->circleButton;
        card = home->offerCard();
    }
    // Undoes the set-up in this order: the synthesizer reset, the stack deleted, and the push
    // client uninstalled.
    ~World() {
        platform::SpeechSynthesizer::shared().resetForTests();
        delete stack;
        platform::installPushClient(nullptr);
    }
    // Puts the screen back to listening between iterations: speech stopped, the circle titled 听单中
    // again and the card hidden. The card check after the next injection then comes from the new
    // offer, not from the one before.
    void listen() {
        platform::SpeechSynthesizer::shared().stopSpeaking();
        circle->setTitle(QStringLiteral("听单中"));
        card->hideCard();
    }
};

// Only injectMessage is timed. Resetting the screen and building the message happen while timing
// is paused. With the fake backend, the card and the speaking state are checked as soon as the
// call returns, with no event loop turn in between.
void BM_CustomMessageToCardShownAndSpeechStarted(benchmark::State& state) {
    World world;
    if (!world.circle || !world.card) {
        state.SkipWithError("home screen without circle button or offer card");
        return;
    }
    platform::installFakeSpeechBackend(100);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.listen();
        const QVariantMap message{{"content_type", "ordernew"},
                                  {"extras", orderRecord(i++).toVariantMap()}};
        state.ResumeTiming();
        world.push->injectMessage(message);
        // The first offer that is not both shown and spoken ends the run with an error.
        if (!world.card->isCardShown() || !platform::SpeechSynthesizer::shared().isSpeaking()) {
            state.SkipWithError("the offer was not shown and spoken");
            break;
        }
    }
}
BENCHMARK(BM_CustomMessageToCardShownAndSpeechStarted)->Unit(benchmark::kMicrosecond);

// Timing runs from the injection until the audio-written handler has counted one more file. Any
// synthesis left from the last iteration is drained while timing is paused, so its file is not
// counted as this offer's.
void BM_CustomMessageToSpokenAudioWritten(benchmark::State& state) {
    World world;
    if (!world.circle || !world.card) {
        state.SkipWithError("home screen without circle button or offer card");
        return;
    }
    platform::SpeechSynthesizer::shared().setBackend(nullptr);  // espeak-ng
    auto* espeak =
        dynamic_cast<platform::EspeakBackend*>(&platform::SpeechSynthesizer::shared().backend());
    int written = 0;
    espeak->setAudioWrittenHandler(
        [&written](const QString&, const platform::EspeakBackend::Audio&) { ++written; });
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.listen();
        while (espeak->isSynthesizing()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int before = written;
        const QVariantMap message{{"content_type", "ordernew"},
                                  {"extras", orderRecord(i++).toVariantMap()}};
        state.ResumeTiming();
        world.push->injectMessage(message);
        // The timed part includes these event loop turns of up to 1 ms and the 50 µs sleeps, so
        // the result is wall time rather than CPU time.
        while (written == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(50);
        }
    }
}
// Fixed at 30 iterations, or at 1 in the smoke run.
BENCHMARK(BM_CustomMessageToSpokenAudioWritten)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchSize(30, 1));

void BM_ComposeAnnouncement(benchmark::State& state) {
    // Mapping the record into a model happens once, outside the loop, so only composeOrder is
    // measured.
    const InOrderDetailModel order = platform::Mapper::toRecord<InOrderDetailModel>(orderRecord(1));
    for (auto _ : state) {
        offers::OfferContent content = offers::composeOrder(order, false);
        // Using the announcement's data keeps the composed content from being optimised away.
        benchmark::DoNotOptimize(content.announcement.constData());
    }
}
BENCHMARK(BM_ComposeAnnouncement)->Unit(benchmark::kMicrosecond);

}  // namespace

// No data directory is set here: each World sets its own temporary one.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("COURIER_AUDIO_OUTPUT", "off");  // the speech keeps the bench's clock
    // The offscreen platform lets the home screen be built without a display, and both environment
    // variables are set before the application exists.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
