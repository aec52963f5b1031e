#pragma once
// Test double of the speech backend: records what it is asked to say and ends each
// speech when the app's (virtual) clock has moved on by its length: msPerCharacter
// for each character of the text.

#include <QStringList>

#include "platform/clock/Clock.h"
#include "platform/speech/SpeechBackend.h"

namespace platform {

class FakeSpeechBackend : public SpeechBackend {
  public:
    explicit FakeSpeechBackend(qint64 msPerCharacter = 100) : msPerCharacter_(msPerCharacter) {}
    ~FakeSpeechBackend() override { stop(); }

    void speak(const QString& text, const QHash<QString, QString>& parameters,
               Finished finished) override;
    void stop() override;

    void setMsPerCharacter(qint64 ms) { msPerCharacter_ = ms; }
    qint64 durationMs(const QString& text) const { return msPerCharacter_ * text.size(); }
    // The next speech ends with this error (once).
    void failNext(const SpeechError& error) { failNext_ = error; }

    QStringList spoken;                         // every text asked for, in order
    QList<QHash<QString, QString>> parameters;  // with each text
    int stops = 0;                              // stop() while a speech was running

  private:
    qint64 msPerCharacter_;
    SpeechError failNext_;
    Clock::Id pending_ = 0;
    Clock* pendingClock_ = nullptr;
};

// Installs a fresh fake as the shared synthesizer's backend and returns it.
FakeSpeechBackend& installFakeSpeechBackend(qint64 msPerCharacter = 100);

}  // namespace platform
