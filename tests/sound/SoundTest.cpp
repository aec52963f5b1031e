// The announcement and the system sound are heard: the test runs a PulseAudio server of its
// own with a null sink, records the sink's monitor with parec while the app speaks, and
// measures what was played, and how often the process wakes once a sound has ended.
// PulseAudio missing is a failure, never a skip.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/sound/AudioPlayer.h"
#include "platform/sound/SystemSound.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "support/AppTestEnv.h"
#include "support/WakeUps.h"

namespace {

constexpr int kRate = 8000;
// A sample this loud (about -30 dBFS) or louder is sound; below it, silence.
constexpr int kLevel = 1000;

struct Span {
    qsizetype first = -1, last = -1, loud = 0;
    qint64 ms() const { return first < 0 ? 0 : (last - first + 1) * 1000 / kRate; }
};

// Where the sound is in 16-bit mono samples, from `from` on.
Span loudSpan(const QByteArray& pcm, qsizetype from = 0) {
    Span span;
    const auto* s = reinterpret_cast<const uchar*>(pcm.constData());
    for (qsizetype i = from; i < pcm.size() / 2; ++i) {
        if (std::abs(qFromLittleEndian<qint16>(s + 2 * i)) < kLevel) continue;
        if (span.first < 0) span.first = i;
        span.last = i;
        ++span.loud;
    }
    return span;
}

// Samples of silence after the last loud one.
qsizetype quietTail(const QByteArray& pcm) {
    const Span span = loudSpan(pcm);
    return span.first < 0 ? 0 : pcm.size() / 2 - 1 - span.last;
}

class Ends : public platform::SpeechSynthesizerDelegate {
  public:
    void onCompleted(const platform::SpeechError& error) override {
        ++count;
        last = error;
    }
    int count = 0;
    platform::SpeechError last;
};

class SoundTest : public AppTestEnv {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        ASSERT_TRUE(runtime_.isValid());
    }
    void TearDown() override {
        platform::SpeechSynthesizer::shared().resetForTests();
        platform::AudioPlayer::speech().stop();
        platform::AudioPlayer::alerts().stop();
        stop(recorder_);
        stop(server_);
        AppTestEnv::TearDown();
    }

    // The server runs in the foreground as this test's child, its output to a file.
    void startServer() {
        const QString program = QStandardPaths::findExecutable("pulseaudio");
        ASSERT_FALSE(program.isEmpty()) << "PulseAudio is missing (pulseaudio not found)";
        const QString dir = runtime_.path();
        QFile config(dir + "/default.pa");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("load-module module-null-sink sink_name=courier_null\n");
        config.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 "
                                    "socket=%1/native\n")
                         .arg(dir)
                         .toUtf8());
        config.write("set-default-sink courier_null\n");
        config.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", dir);
        env.insert("HOME", dir);
        env.insert("PULSE_RUNTIME_PATH", dir + "/runtime");
        server_.setProcessEnvironment(env);
        server_.setWorkingDirectory(dir);
        server_.setStandardOutputFile(dir + "/pulseaudio.log");
        server_.setStandardErrorFile(dir + "/pulseaudio.log", QIODevice::Append);
        server_.start(program, {"--system=false", "--daemonize=no", "--exit-idle-time=-1", "-n",
                                "-F", config.fileName(), "--use-pid-file=false"});
        ASSERT_TRUE(server_.waitForStarted(-1))
            << "PulseAudio is missing: " << server_.errorString().toStdString();
        server_url_ = "unix:" + dir + "/native";
        // Up once it answers.
        ASSERT_TRUE(waitFor([&] { return pactl({"info"}).contains("Server Name"); }))
            << "PulseAudio did not come up: " << log().toStdString();
        qputenv("PULSE_SERVER", server_url_.toUtf8());
    }

    QString pactl(const QStringList& args) {
        if (server_.state() != QProcess::Running) return {};
        QProcess p;
        p.start("pactl", QStringList{"--server=" + server_url_} + args);
        if (!p.waitForFinished(-1)) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    void startRecording() {
        const QString program = QStandardPaths::findExecutable("parec");
        ASSERT_FALSE(program.isEmpty()) << "PulseAudio is missing (parec not found)";
        recording_ = runtime_.path() + "/monitor.raw";
        recorder_.setStandardOutputFile(recording_);
        recorder_.setStandardErrorFile(runtime_.path() + "/parec.log");
        recorder_.start(program,
                        {"--server=" + server_url_, "-d", "courier_null.monitor", "--format=s16le",
                         "--rate=8000", "--channels=1", "--raw", "--latency-msec=500"});
        ASSERT_TRUE(recorder_.waitForStarted(-1));
        // Recording once the server lists the recorder's stream.
        ASSERT_TRUE(waitFor([&] {
            return !pactl({"list", "short", "source-outputs"}).trimmed().isEmpty();
        }));
    }
    QByteArray recorded() const {
        QFile file(recording_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();  // by its process id
        if (!process.waitForFinished(-1)) process.kill();
    }
    QString log() const {
        QFile file(runtime_.path() + "/pulseaudio.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir runtime_;
    QProcess server_, recorder_;
    QString server_url_, recording_;
};

}  // namespace

TEST_F(SoundTest, TheAnnouncementAndTheSystemSoundAreHeard) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    platform::Settings::shared().set("audioOutput", "on");
    ASSERT_TRUE(platform::AudioPlayer::outputAvailable()) << log().toStdString();
    ASSERT_NO_FATAL_FAILURE(startRecording());

    auto& synthesizer = platform::SpeechSynthesizer::shared();
    auto owned = std::make_unique<platform::EspeakBackend>();
    platform::EspeakBackend* espeak = owned.get();
    synthesizer.setBackend(std::move(owned));
    synthesizer.setParameter("8000", platform::SpeechKey::SampleRate);
    synthesizer.setParameter("tts.pcm", platform::SpeechKey::AudioPath);
    QByteArray spoken;
    espeak->setAudioWrittenHandler(
        [&](const QString&, const platform::EspeakBackend::Audio& audio) { spoken = audio.pcm; });
    Ends ends;
    synthesizer.setDelegate(&ends);
    QElapsedTimer sinceStart;
    sinceStart.start();
    synthesizer.startSpeaking(QStringLiteral("请注意,有新的订单,帮我送,跑腿费用为12.50元"));

    // The end comes from the playback: the app's clock (virtual here) never moves.
    ASSERT_TRUE(waitFor([&] { return ends.count == 1; }));
    const qint64 endedAfterMs = sinceStart.elapsed();
    EXPECT_FALSE(ends.last.isError());
    ASSERT_FALSE(spoken.isEmpty());
    // What was played has reached the recording once a quiet stretch follows it.
    ASSERT_TRUE(waitFor([&] { return quietTail(recorded()) > kRate / 5; }));

    const Span synthesised = loudSpan(spoken);
    const Span heard = loudSpan(recorded());
    ASSERT_GT(heard.loud, 0) << "nothing was heard";
    EXPECT_NEAR(double(heard.loud), double(synthesised.loud), 0.1 * synthesised.loud)
        << "loud samples heard " << heard.loud << ", synthesised " << synthesised.loud;
    EXPECT_NEAR(double(heard.ms()), double(synthesised.ms()), 0.1 * synthesised.ms());
    std::printf("speech of %lld ms: its end came %lld ms after it was asked for\n",
                static_cast<long long>(synthesised.ms()), static_cast<long long>(endedAfterMs));
    // Not when the sound was handed to the device, but once it was played.
    EXPECT_GE(endedAfterMs, synthesised.ms()) << "the speech ended before it could be heard";

    // System sound 1000, after the speech.
    const qsizetype before = recorded().size() / 2;
    platform::SystemSound::play(1000);
    ASSERT_TRUE(waitFor([&] {
        const Span tone = loudSpan(recorded(), before);
        return tone.first >= 0 && quietTail(recorded()) > kRate / 5;
    }));
    const Span tone = loudSpan(recorded(), before);
    const Span own = loudSpan(platform::SystemSound::samples(1000));
    EXPECT_NEAR(double(tone.ms()), double(own.ms()), 0.1 * own.ms())
        << "the tone heard from sample " << tone.first - before << " to " << tone.last - before
        << ", " << tone.loud << " loud samples of " << own.loud << " played";
}

// The device runs dry and the rest of the sound is written before the report of that comes
// (a busy main thread): the report, which came before the last write, ends nothing; the rest
// is played, and the sound ends once it has been. The feed is held after the first write until
// the device has gone idle; its report still waits on the event loop when the rest goes. The
// sound is a low tone, a pause and a high one that lies in the rest.
TEST_F(SoundTest, TheRestWrittenBeforeTheIdleDeviceIsReportedIsPlayed) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    platform::Settings::shared().set("audioOutput", "on");
    ASSERT_TRUE(platform::AudioPlayer::outputAvailable()) << log().toStdString();
    ASSERT_NO_FATAL_FAILURE(startRecording());
    auto& player = platform::AudioPlayer::alerts();
    // As in the app, a sound has played before (the first one on a fresh server is recorded
    // in part only).
    bool ended = false;
    ASSERT_TRUE(player.play(platform::SystemSound::samples(1000), kRate, [&] { ended = true; }));
    ASSERT_TRUE(waitFor([&] { return ended; }));
    ASSERT_TRUE(waitFor([&] { return quietTail(recorded()) > kRate / 5; }));

    const auto tone = [](double hertz, int ms) {
        QByteArray pcm;
        const int n = kRate * ms / 1000;
        for (int i = 0; i < n; ++i) {
            const double envelope = std::min({1.0, i / 64.0, (n - 1 - i) / 64.0});
            const auto s = qint16(std::lround(
                hertz > 0 ? 0.5 * envelope * std::sin(2 * M_PI * hertz * i / kRate) * 32767 : 0));
            pcm.append(char(s & 0xff)).append(char((s >> 8) & 0xff));
        }
        return pcm;
    };
    // As long as the system sound, whose first write the server's buffer cuts at 140 ms.
    const QByteArray low = tone(440, 80), high = tone(880, 100);
    const QByteArray pcm = low + tone(0, 60) + high;
    const qsizetype before = recorded().size() / 2;
    ended = false;
    player.holdFeedForTests(true);
    ASSERT_TRUE(player.play(pcm, kRate, [&] { ended = true; }));
    // The device plays the first write and runs dry; the event loop does not run meanwhile.
    QElapsedTimer patience;
    patience.start();
    while (player.deviceState() != QAudio::IdleState && patience.elapsed() < kPatienceMs)
        QThread::msleep(5);
    ASSERT_EQ(player.deviceState(), QAudio::IdleState) << "the device never ran dry";
    QElapsedTimer sinceTheRest;
    sinceTheRest.start();
    player.holdFeedForTests(false);  // the rest, before the report is handled
    ASSERT_TRUE(waitFor([&] { return ended; }));
    // Not when the report of the first write's end was handled, but once the rest was played.
    EXPECT_GE(sinceTheRest.elapsed(), qint64(high.size() / 2 * 1000 / kRate))
        << "the sound ended before its rest could be played";
    // Whatever was played is in the recording once a second more has been recorded.
    const qsizetype atTheEnd = recorded().size() / 2;
    ASSERT_TRUE(waitFor([&] { return recorded().size() / 2 > atTheEnd + kRate; }));
    const Span heard = loudSpan(recorded(), before);
    EXPECT_GT(heard.loud, loudSpan(low).loud + loudSpan(high).loud / 4)
        << "the high tone in the rest was not heard";
}

// A device that takes a sound and never plays it (its sink suspended) does not hold the
// sound's owner: the end comes, not before the sound's length, and the log says why.
TEST_F(SoundTest, ASoundTheDeviceNeverPlaysStillEnds) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    platform::Settings::shared().set("audioOutput", "on");
    ASSERT_TRUE(platform::AudioPlayer::outputAvailable()) << log().toStdString();
    pactl({"suspend-sink", "courier_null", "1"});
    ASSERT_TRUE(waitFor([&] { return pactl({"list", "short", "sinks"}).contains("SUSPENDED"); }));

    platform::Log::startCapture();
    const QByteArray pcm = platform::SystemSound::samples(1000);
    bool ended = false;
    QElapsedTimer sincePlay;
    sincePlay.start();
    ASSERT_TRUE(platform::AudioPlayer::alerts().play(pcm, kRate, [&] { ended = true; }));
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_GE(sincePlay.elapsed(), pcm.size() / 2 * 1000 / kRate);
    EXPECT_TRUE(platform::Log::captured().join('\n').contains(
        "audio: the device never said the sound was played; taken as ended"))
        << platform::Log::captured().join('\n').toStdString();
}

// A sound that has ended lets the app idle again: its device is closed, and the process
// wakes no more often than it did before the first sound. Left open, the output woke the
// process some fifty times a second for the rest of its life.
TEST_F(SoundTest, AfterASoundHasEndedTheAppIdlesAsBeforeIt) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    platform::Settings::shared().set("audioOutput", "on");
    ASSERT_TRUE(platform::AudioPlayer::outputAvailable()) << log().toStdString();
    constexpr int kWindowMs = 3000;
    // An open output wakes the process some fifty times a second; the margin is a tenth of it.
    constexpr double kMarginPerSecond = 5;
    const double idle = wakeUpsPerSecond(kWindowMs);

    const struct {
        const char* name;
        platform::AudioPlayer& player;
    } players[] = {{"speech", platform::AudioPlayer::speech()},
                   {"alerts", platform::AudioPlayer::alerts()}};
    for (const auto& each : players) {
        SCOPED_TRACE(each.name);
        bool ended = false;
        ASSERT_TRUE(
            each.player.play(platform::SystemSound::samples(1000), kRate, [&] { ended = true; }));
        ASSERT_TRUE(waitFor([&] { return ended; }));
        const double after = wakeUpsPerSecond(kWindowMs);
        std::printf("%s: %.1f wake-ups a second before any sound, %.1f after its end\n", each.name,
                    idle, after);
        EXPECT_LE(after, idle + kMarginPerSecond) << "the process idles less than it did before";
    }
}
