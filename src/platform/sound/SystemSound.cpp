#include "platform/sound/SystemSound.h"

#include <QString>

#include "platform/log/Log.h"

namespace platform {

namespace {
QList<int>& plays() {
    static QList<int> list;
    return list;
}
}  // namespace

void SystemSound::play(int soundId) {
    plays() << soundId;
    Log::line(QStringLiteral("system sound %1").arg(soundId));
}

int SystemSound::playCount(int soundId) {
    return soundId == -1 ? int(plays().size()) : int(plays().count(soundId));
}

QList<int> SystemSound::played() { return plays(); }

void SystemSound::resetForTests() { plays().clear(); }

}  // namespace platform
