#pragma once
// System sounds by id (1000: the new-mail sound, played on status pushes). There is no
// audio output here: a play is logged ("system sound 1000") and counted.

#include <QList>

namespace platform {

class SystemSound {
  public:
    static void play(int soundId);
    // Plays of `soundId` since the last reset; all plays when soundId is -1.
    static int playCount(int soundId = -1);
    static QList<int> played();
    static void resetForTests();
};

}  // namespace platform
