#pragma once
// The speech synthesis kit: one shared synthesizer that speaks Chinese text and tells its
// delegate when the speech has ended.
//
// Rules of this layer:
// - Parameters are kept exactly as given (speed "50", volume "100", voice_name "xiaoyan",
//   sample_rate "8000", tts_audio_path "tts.pcm"); the backend interprets them.
// - startSpeaking(text) while speaking replaces the current text: the speech that is cut
//   off gets NO end-of-speech callback; only the new one will.
// - stopSpeaking() ends the speech silently: NO end-of-speech callback.
// - Every other speech ends with exactly one onCompleted() to the delegate in place when
//   it ends, on the main thread, never from inside startSpeaking(). A failure (no voice,
//   empty text, a file that cannot be written) ends it the same way, with an error.
// - The delegate is not owned. A delegate that is also a QObject is forgotten when it
//   is destroyed; the last one set receives the callbacks.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace platform {

// The kit's parameter keys.
namespace SpeechKey {
inline const QString Speed = QStringLiteral("speed");
inline const QString Volume = QStringLiteral("volume");
inline const QString VoiceName = QStringLiteral("voice_name");
inline const QString SampleRate = QStringLiteral("sample_rate");
inline const QString AudioPath = QStringLiteral("tts_audio_path");
}  // namespace SpeechKey

struct SpeechError {
    enum Code { None = 0, EmptyText = 10001, SynthesisFailed = 10002, AudioFileFailed = 10003 };
    int code = None;  // None: the speech ended normally
    QString description;
    bool isError() const { return code != 0; }
};

class SpeechSynthesizerDelegate {
  public:
    virtual ~SpeechSynthesizerDelegate() = default;
    // End of speech (also after a failure).
    virtual void onCompleted(const SpeechError& error) = 0;
    // Start of speech.
    virtual void onSpeakBegin() {}
};

class SpeechBackend;

class SpeechSynthesizer {
  public:
    static SpeechSynthesizer& shared();

    void setDelegate(SpeechSynthesizerDelegate* delegate);
    SpeechSynthesizerDelegate* delegate() const;

    // Stores `value` under `key`, as given. Returns true (the kit's answer).
    bool setParameter(const QString& value, const QString& key);
    QString parameter(const QString& key) const;
    QHash<QString, QString> parameters() const { return parameters_; }

    void startSpeaking(const QString& text);
    void stopSpeaking();
    bool isSpeaking() const { return speaking_; }
    QString currentText() const { return text_; }

    // The backend that makes the sound: EspeakBackend unless one is installed.
    // Installing one stops the current speech silently. Passing nullptr returns to the default.
    void setBackend(std::unique_ptr<SpeechBackend> backend);
    SpeechBackend& backend();

    // Tests: silent stop, no delegate, no parameters, default backend.
    void resetForTests();

  private:
    SpeechSynthesizer();
    ~SpeechSynthesizer();
    void finished(quint64 utterance, const SpeechError& error);

    SpeechSynthesizerDelegate* delegate_ = nullptr;
    QPointer<QObject> delegateObject_;  // set when the delegate is a QObject
    bool delegateIsObject_ = false;
    bool inStart_ = false;
    QHash<QString, QString> parameters_;
    std::unique_ptr<SpeechBackend> backend_;
    bool speaking_ = false;
    QString text_;
    quint64 utterance_ = 0;
};

}  // namespace platform
