#pragma once
// System sounds by id (1000: the new-message sound, played on status pushes): a short sound
// of our own, played through the audio output where there is one (AudioPlayer), and not
// waited for. Every play is also logged ("system sound 1000") and counted.

#include <QByteArray>
#include <QList>

namespace platform {

class SystemSound {
  public:
    static constexpr int kSampleRate = 8000;
    static void play(int soundId);
    // The sound's samples: 16-bit little-endian mono at kSampleRate.
    static QByteArray samples(int soundId);
    // Plays of `soundId` since the last reset; all plays when soundId is -1.
    static int playCount(int soundId = -1);
    static QList<int> played();
    static void resetForTests();
};

}  // namespace platform
