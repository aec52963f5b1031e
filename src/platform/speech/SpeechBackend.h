#pragma once
// What makes the sound behind the shared synthesizer.

#include <QHash>
#include <QString>
#include <functional>

#include "platform/speech/SpeechSynthesizer.h"

namespace platform {

class SpeechBackend {
  public:
    using Finished = std::function<void(const SpeechError& error)>;

    virtual ~SpeechBackend() = default;
    // Speaks `text` with the kit's parameters and calls `finished` once the speech is over
    // (or has failed), on the main thread and never from inside speak(). A speech that is
    // stopped must not call its `finished` any more.
    virtual void speak(const QString& text, const QHash<QString, QString>& parameters,
                       Finished finished) = 0;
    virtual void stop() = 0;
};

}  // namespace platform
