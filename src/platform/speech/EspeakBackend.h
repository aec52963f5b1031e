#pragma once
// Speech through espeak-ng (Mandarin voice "cmn-latn-pinyin", whatever voice name the
// kit is given), resampled with libsoxr to the kit's sample rate (8000 Hz, or 16000),
// 16-bit mono, written as raw PCM to the kit's audio file inside the data directory.
//
// - Amounts are rewritten as Chinese numerals first (chineseNumerals()).
// - Speed "0".."100" maps to espeak's rate around its normal 175 words a minute at "50".
// - Volume "0".."100" scales the loudest sample to that share of -1 dBFS: the audio is
//   normalised after resampling, so it never clips.
// - Where the machine has an audio output (AudioPlayer), the audio is played and the end of
//   speech is reported when its playback ends; elsewhere (and where the setting
//   "audioOutput" is "off", as in tests) after the audio's length on the app's clock.
// - Synthesis runs on a worker thread and its result comes back to the main thread: a
//   70-character announcement takes 40 to 110 ms on this (busy) machine and the first one
//   also loads espeak's data, too long to hold the UI. The audio file is written, and the
//   end scheduled, when the result is back; a speech stopped or replaced in between is
//   dropped. Without a QCoreApplication the synthesis runs on the caller's thread.
// - The application's end stops a running synthesis at its next piece of audio (some 60 ms
//   of it, a few ms of work): the end never waits for speech nobody will hear. The speech
//   fails then as one dropped at the end does ("the application has ended").

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

#include "platform/clock/Clock.h"
#include "platform/speech/SpeechBackend.h"

namespace platform {

class EspeakBackend : public SpeechBackend {
  public:
    // One speech is bounded: its text is cut after kMaxTextChars characters and its audio
    // after kMaxDurationMs (synthesis stops there, so no more is ever held in memory).
    static constexpr qsizetype kMaxTextChars = 400;
    static constexpr qint64 kMaxDurationMs = 60 * 1000;

    struct Audio {
        QByteArray pcm;  // 16-bit little-endian mono samples
        int sampleRate = 0;
        qint64 durationMs() const {
            return sampleRate ? (qint64(pcm.size() / 2) * 1000 + sampleRate - 1) / sampleRate : 0;
        }
    };
    // Called after each audio file is written (the tour keeps a WAV copy of each).
    using AudioWritten = std::function<void(const QString& pcmPath, const Audio& audio)>;

    EspeakBackend();
    ~EspeakBackend() override;
    void speak(const QString& text, const QHash<QString, QString>& parameters,
               Finished finished) override;
    void stop() override;

    void setAudioWrittenHandler(AudioWritten handler) { audioWritten_ = std::move(handler); }
    QString lastAudioPath() const { return lastAudioPath_; }
    // True while a synthesis runs on the worker thread.
    bool isSynthesizing() const { return synthesizing_; }

    // The synthesis alone; false with `error` filled when espeak-ng cannot speak.
    static bool synthesize(const QString& text, const QHash<QString, QString>& parameters,
                           Audio* audio, QString* error);
    // The sample rate and the audio file that `parameters` ask for, as this backend uses them.
    static int sampleRate(const QHash<QString, QString>& parameters);
    static QString audioFilePath(const QHash<QString, QString>& parameters);
    // A WAV file (RIFF, PCM 16-bit mono) of `pcm`.
    static QByteArray wav(const QByteArray& pcm, int sampleRate);
    static bool writeWav(const QString& pcmPath, const QString& wavPath, int sampleRate);

    // Tests: `probe` runs on the synthesis thread as each piece of audio comes from the engine,
    // before it is taken (empty: none). Set it while no synthesis runs.
    static void setPieceProbeForTests(std::function<void()> probe);

  private:
    void synthesized(const QHash<QString, QString>& parameters, const Audio& audio, bool ok,
                     const QString& problem, Finished finished);

    std::unique_ptr<QObject> context_;  // lives on the main thread; results check it there
    quint64 job_ = 0;
    bool synthesizing_ = false;
    Clock::Id pending_ = 0;
    Clock* pendingClock_ = nullptr;  // a pending end belongs to the clock it was scheduled on
    AudioWritten audioWritten_;
    QString lastAudioPath_;
};

}  // namespace platform
