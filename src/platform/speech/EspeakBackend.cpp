#include "platform/speech/EspeakBackend.h"

#include <espeak-ng/speak_lib.h>
#include <soxr.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Worker.h"
#include "platform/log/Log.h"
#include "platform/sound/AudioPlayer.h"
#include "platform/speech/ChineseNumerals.h"
#include "platform/store/DataDirectory.h"

namespace platform {

namespace {

const char* const kVoice = "cmn-latn-pinyin";
const QString kDefaultAudioFile = QStringLiteral("tts.pcm");
constexpr double kPeak = 0.891;  // -1 dBFS

// espeak-ng keeps global state: one synthesis at a time.
std::mutex& engineMutex() {
    static std::mutex m;
    return m;
}
int engineRate = 0;  // espeak's own output rate; 0 before the first use, -1 when unusable
std::vector<short>* engineSink = nullptr;
size_t engineLimit = 0;  // samples at espeak's rate that one speech may hold

bool engineStopped = false;        // the last synthesis stopped because the application ends
std::function<void()> pieceProbe;  // tests: runs as each piece of audio comes

// espeak-ng hands over each piece of audio as it is made (some 60 ms of it): the synthesis
// goes on while this returns 0, and stops when it returns 1. It stops once the application's
// end has begun (the speech worker has been told to stop), so the end never waits for the
// rest of a long announcement nobody will hear.
int collect(short* samples, int count, espeak_EVENT*) {
    if (!engineSink) return 1;
    if (pieceProbe) pieceProbe();
    if (Worker::stopRequested()) {
        engineStopped = true;
        return 1;
    }
    if (samples && count > 0) {
        const size_t room = engineLimit > engineSink->size() ? engineLimit - engineSink->size() : 0;
        const size_t taken = std::min(room, size_t(count));
        engineSink->insert(engineSink->end(), samples, samples + taken);
        if (taken < size_t(count)) return 1;  // the bound is reached: synthesis stops here
    }
    return 0;
}

bool ensureEngine(QString* error) {
    if (engineRate == 0) {
        engineRate =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (engineRate <= 0) {
            engineRate = -1;
        } else {
            espeak_SetSynthCallback(collect);
            if (espeak_SetVoiceByName(kVoice) != EE_OK) engineRate = -1;
        }
    }
    if (engineRate < 0 && error)
        *error = QStringLiteral("espeak-ng or its voice %1 is not available").arg(kVoice);
    return engineRate > 0;
}

bool stoppedAtTheEnd(QString* error) {
    if (error) *error = QStringLiteral("the application has ended");
    return false;
}

int intParameter(const QHash<QString, QString>& parameters, const QString& key, int fallback,
                 int low, int high) {
    bool ok = false;
    const int value = parameters.value(key).trimmed().toInt(&ok);
    return ok ? std::clamp(value, low, high) : fallback;
}

// One synthesis at a time anyway (espeak-ng is global); results come back in order. The
// thread ends with the application: a synthesis not begun by then is dropped, a running one
// stops at its next piece of audio (collect()) and fails as a dropped one does. Then the engine
// ends too, with the thread of its own that it starts with (espeak-ng's queue of asynchronous
// speech, idle here): asked for first, it runs after the worker's end. A synthesis the worker left
// running still holds the engine: it is not waited for a second time, and the engine stays.
Worker& synthesisWorker() {
    static Worker* worker = [] {
        Application::shared().atEnd(nullptr, [] {
            std::unique_lock<std::mutex> lock(engineMutex(), std::try_to_lock);
            if (!lock.owns_lock()) return;
            if (engineRate > 0) espeak_Terminate();
            engineRate = 0;
        });
        return new Worker(QStringLiteral("speech"));
    }();
    return *worker;
}

}  // namespace

EspeakBackend::EspeakBackend() : context_(std::make_unique<QObject>()) {}

void EspeakBackend::setPieceProbeForTests(std::function<void()> probe) {
    std::lock_guard<std::mutex> lock(engineMutex());
    pieceProbe = std::move(probe);
}

EspeakBackend::~EspeakBackend() { stop(); }

int EspeakBackend::sampleRate(const QHash<QString, QString>& parameters) {
    const int rate = intParameter(parameters, SpeechKey::SampleRate, 8000, 0, 1 << 20);
    return rate == 16000 ? 16000 : 8000;
}

QString EspeakBackend::audioFilePath(const QHash<QString, QString>& parameters) {
    // Only a file name is taken: the audio always stays inside the data directory.
    QString name = QFileInfo(parameters.value(SpeechKey::AudioPath)).fileName();
    if (name.isEmpty() || name.startsWith('.')) name = kDefaultAudioFile;
    return DataDirectory::filePath(name);
}

bool EspeakBackend::synthesize(const QString& text, const QHash<QString, QString>& parameters,
                               Audio* audio, QString* error) {
    const int speed = intParameter(parameters, SpeechKey::Speed, 50, 0, 100);
    const int volume = intParameter(parameters, SpeechKey::Volume, 100, 0, 100);
    const int outRate = sampleRate(parameters);
    const QByteArray utf8 = chineseNumerals(text.left(kMaxTextChars)).toUtf8();

    std::vector<short> raw;
    int inRate = 0;
    {
        std::lock_guard<std::mutex> lock(engineMutex());
        if (!ensureEngine(error)) return false;
        if (Worker::stopRequested()) return stoppedAtTheEnd(error);
        inRate = engineRate;
        const int wordsPerMinute = int(std::lround(175.0 * std::pow(2.0, (speed - 50) / 50.0)));
        espeak_SetParameter(espeakRATE, std::clamp(wordsPerMinute, 80, 450), 0);
        engineSink = &raw;
        engineStopped = false;
        engineLimit = size_t(qint64(inRate) * kMaxDurationMs / 1000);
        raw.reserve(std::min(engineLimit, size_t(inRate) * 10));
        const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0,
                                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        engineSink = nullptr;
        if (engineStopped) return stoppedAtTheEnd(error);
        if (rc != EE_OK && !(rc == EE_INTERNAL_ERROR && raw.size() >= engineLimit)) {
            if (error) *error = QStringLiteral("espeak-ng synthesis failed (%1)").arg(int(rc));
            return false;
        }
    }

    std::vector<float> in(raw.size());
    std::transform(raw.begin(), raw.end(), in.begin(), [](short s) { return s / 32768.0f; });
    std::vector<float> out(size_t(std::ceil(double(in.size()) * outRate / inRate)) + 64);
    size_t produced = 0;
    if (!in.empty()) {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        const soxr_error_t failed =
            soxr_oneshot(inRate, outRate, 1, in.data(), in.size(), nullptr, out.data(), out.size(),
                         &produced, &io, &quality, nullptr);
        if (failed) {
            if (error)
                *error = QStringLiteral("resampling failed: %1").arg(QString::fromUtf8(failed));
            return false;
        }
    }

    float peak = 0;
    for (size_t i = 0; i < produced; ++i) peak = std::max(peak, std::fabs(out[i]));
    const double gain = peak > 0 ? kPeak * volume / 100.0 / peak : 0.0;
    QByteArray pcm(qsizetype(produced) * 2, Qt::Uninitialized);
    auto* dst = reinterpret_cast<uchar*>(pcm.data());
    for (size_t i = 0; i < produced; ++i) {
        const long s = std::lround(out[i] * gain * 32767.0);
        qToLittleEndian<qint16>(qint16(std::clamp(s, -32767L, 32767L)), dst + 2 * i);
    }
    audio->pcm = pcm;
    audio->sampleRate = outRate;
    return true;
}

void EspeakBackend::speak(const QString& text, const QHash<QString, QString>& parameters,
                          Finished finished) {
    stop();
    const quint64 job = job_;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        Audio audio;
        QString problem;
        const bool ok = synthesize(text, parameters, &audio, &problem);
        synthesized(parameters, audio, ok, problem, std::move(finished));
        return;
    }
    synthesizing_ = true;
    QPointer<QObject> guard(context_.get());
    // Back on the main thread, where `guard` and `job_` can be read safely.
    auto done = [this, guard, job, parameters,
                 finish = std::make_shared<Finished>(std::move(finished))](
                    const Audio& audio, bool ok, const QString& problem) {
        if (!guard || job != job_) return;  // stopped, replaced or gone meanwhile
        synthesizing_ = false;
        synthesized(parameters, audio, ok, problem, std::move(*finish));
    };
    synthesisWorker().start(
        [text, parameters, done]() -> Worker::Result {
            auto audio = std::make_shared<Audio>();
            auto problem = std::make_shared<QString>();
            const bool ok = synthesize(text, parameters, audio.get(), problem.get());
            return [done, audio, problem, ok] { done(*audio, ok, *problem); };
        },
        // Dropped at the application's end: the speech fails.
        [done] { done(Audio(), false, QStringLiteral("the application has ended")); });
}

void EspeakBackend::synthesized(const QHash<QString, QString>& parameters, const Audio& audio,
                                bool ok, const QString& problem, Finished finished) {
    SpeechError result;
    if (!ok) {
        result = {SpeechError::SynthesisFailed, problem};
    } else {
        const QString path = audioFilePath(parameters);
        if (!DataDirectory::writeFile(path, audio.pcm)) {
            result = {SpeechError::AudioFileFailed,
                      QStringLiteral("could not write the audio file")};
        } else {
            lastAudioPath_ = path;
            Log::line(QStringLiteral("speech: %1 ms of audio at %2 Hz in %3")
                          .arg(audio.durationMs())
                          .arg(audio.sampleRate)
                          .arg(QFileInfo(path).fileName()));
            if (audioWritten_) audioWritten_(path, audio);
        }
    }
    // Heard where the machine has an audio output: the speech ends when its playback does.
    // Elsewhere (and in tests) it ends after the audio's length on the app's clock.
    if (!result.isError()) {
        const quint64 job = job_;
        auto shared = std::make_shared<Finished>(std::move(finished));
        if (AudioPlayer::speech().play(audio.pcm, audio.sampleRate, [this, job, shared] {
                if (job == job_) (*shared)(SpeechError{});
            }))
            return;
        finished = std::move(*shared);
    }
    const qint64 delay = result.isError() ? 0 : audio.durationMs();
    pendingClock_ = &Clock::shared();
    pending_ = pendingClock_->schedule(delay, [this, result, done = std::move(finished)] {
        pending_ = 0;
        done(result);
    });
}

void EspeakBackend::stop() {
    ++job_;  // a synthesis still running belongs to no speech now
    AudioPlayer::speech().stop();
    synthesizing_ = false;
    if (pending_ && pendingClock_ == &Clock::shared()) pendingClock_->cancel(pending_);
    pending_ = 0;
}

QByteArray EspeakBackend::wav(const QByteArray& pcm, int sampleRate) {
    QByteArray out(44, Qt::Uninitialized);
    auto* h = reinterpret_cast<uchar*>(out.data());
    auto u32 = [h](int at, quint32 v) { qToLittleEndian<quint32>(v, h + at); };
    auto u16 = [h](int at, quint16 v) { qToLittleEndian<quint16>(v, h + at); };
    memcpy(h, "RIFF", 4);
    u32(4, quint32(36 + pcm.size()));
    memcpy(h + 8, "WAVEfmt ", 8);
    u32(16, 16);  // fmt chunk size
    u16(20, 1);   // PCM
    u16(22, 1);   // mono
    u32(24, quint32(sampleRate));
    u32(28, quint32(sampleRate * 2));  // bytes per second
    u16(32, 2);                        // block align
    u16(34, 16);                       // bits per sample
    memcpy(h + 36, "data", 4);
    u32(40, quint32(pcm.size()));
    return out + pcm;
}

bool EspeakBackend::writeWav(const QString& pcmPath, const QString& wavPath, int sampleRate) {
    QFile in(pcmPath);
    if (!in.open(QIODevice::ReadOnly)) return false;
    return DataDirectory::writeFile(wavPath, wav(in.readAll(), sampleRate));
}

}  // namespace platform
