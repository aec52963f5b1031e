// The speech worker ends with the application: a process that ends during a synthesis stops
// it and ends normally, and a speech whose synthesis was stopped or dropped at the end, or
// asked for after it, ends with its error instead of never ending.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "KitsFixture.h"
#include "platform/app/Application.h"
#include "platform/app/Worker.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "support/ExitCheck.h"

using namespace platform;

namespace {

// Set in the environment of the test program these tests run again as children.
constexpr const char* kChild = "COURIER_SPEECH_AT_EXIT";

struct Ends : QObject, SpeechSynthesizerDelegate {
    void onCompleted(const SpeechError& error) override { codes << error.code; }
    QList<int> codes;
};

// As long as one speech may be: it takes espeak-ng the better part of a second.
QString longText() {
    QString text;
    while (text.size() < EspeakBackend::kMaxTextChars)
        text += QStringLiteral(
            "请注意,有新的订单,帮我送,跑腿费用为12.50元,从金水区到二七区大约3.5公里。");
    return text;
}

}  // namespace

class SpeechExit : public KitsTest {
  protected:
    static SpeechSynthesizer& synth() { return SpeechSynthesizer::shared(); }
    EspeakBackend& useEspeak() {
        auto owned = std::make_unique<EspeakBackend>();
        EspeakBackend& espeak = *owned;
        synth().resetForTests();
        synth().setBackend(std::move(owned));
        return espeak;
    }
};

// The child returns from main while its speech is being synthesised.
TEST_F(SpeechExit, AProgramThatEndsDuringASynthesisExitsNormally) {
    if (qEnvironmentVariableIsSet(kChild)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        EspeakBackend& espeak = useEspeak();
        synth().startSpeaking(longText());
        ASSERT_TRUE(espeak.isSynthesizing());
        std::printf("synthesising at exit\n");
        std::fflush(stdout);
        return;
    }
    exitcheck::expectNormalEnds(
        exitcheck::runChildren("SpeechExit.AProgramThatEndsDuringASynthesisExitsNormally", kChild,
                               "1"),
        "synthesising at exit");
}

// The application ends with one synthesis running and the next waiting, and the process goes
// on: the running one is told to stop and stops at once (the end does not wait for the rest of
// it), the waiting speech ends with an error, and so does one asked for after the end. The
// running synthesis is held at its first piece of audio until the end has begun, so it is
// still running then however fast or slow the machine is.
TEST_F(SpeechExit, SpeechDroppedAtTheEndEndsWithItsError) {
    if (qEnvironmentVariableIsSet(kChild)) {
        exitcheck::failTheExitIfThreadsOfOursRemain();
        EspeakBackend& espeak = useEspeak();
        std::atomic<int> pieces{0};
        std::atomic<bool> released{false};
        EspeakBackend::setPieceProbeForTests([&] {
            if (++pieces > 1) return;
            while (!Worker::stopRequested() && !released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        Ends ends;
        synth().setDelegate(&ends);
        synth().startSpeaking(longText());
        synth().startSpeaking(QStringLiteral("好"));  // replaces it, and waits its turn
        const bool running = waitFor([&] { return pieces > 0; });
        released = !running;  // a failed wait lets the synthesis go on
        ASSERT_TRUE(running) << "the synthesis never began";
        QElapsedTimer end;
        end.start();
        Application::shared().end();
        const qint64 endMs = end.elapsed();
        EXPECT_EQ(Worker::threadsAlive(), 0);
        // The piece it was held at was its last: told to stop, it made no more audio.
        EXPECT_EQ(pieces.load(), 1) << "the synthesis went on after the end began";
        EspeakBackend::setPieceProbeForTests({});
        ASSERT_TRUE(waitFor([&] {
            clock->advance(0);
            return !ends.codes.isEmpty();
        }));
        EXPECT_FALSE(espeak.isSynthesizing());
        synth().startSpeaking(QStringLiteral("你好"));
        ASSERT_TRUE(waitFor([&] {
            clock->advance(0);
            return ends.codes.size() == 2;
        }));
        clock->advance(60000);
        EXPECT_EQ(ends.codes,
                  QList<int>({SpeechError::SynthesisFailed, SpeechError::SynthesisFailed}));
        synth().setDelegate(nullptr);
        std::printf("the end with a synthesis running took %lld ms\n",
                    static_cast<long long>(endMs));
        std::printf("speech ends after the end: %d\n", int(ends.codes.size()));
        std::fflush(stdout);
        return;
    }
    exitcheck::expectNormalEnds(
        exitcheck::runChildren("SpeechExit.SpeechDroppedAtTheEndEndsWithItsError", kChild, "1", 1),
        "speech ends after the end: 2");
}
