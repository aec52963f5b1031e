/*
 * Builds the alert tone's samples, records each play's id in a process-wide list and logs it, then
 * hands the samples to the alerts player with no completion. playCount, played and resetForTests
 * read or clear that list.
 */
#include "platform/sound/SystemSound.h"

#include <QString>

#include "platform/log/Log.h"
#include "platform/sound/AudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Made on first use and shared by play, playCount, played and resetForTests.
QList<int>& plays() {
    static QList<int> list;
    return list;
}
}  // namespace

// The new-message sound of our own: two short rising tones, 8 kHz mono, faded in and out.
QByteArray SystemSound::samples(int soundId) {
    Q_UNUSED(soundId);  // every id sounds alike
    constexpr int kRate = kSampleRate;
    const struct {
        double hertz;
        int ms;
    } tones[] = {{880.0, 90}, {0.0, 30}, {1320.0, 120}};
    QByteArray pcm;
    for (const auto& tone : tones) {
        // At 8000 Hz a 90 ms tone is 720 samples and the fade 64, so the envelope is 0.5 at sample
        // 32.
        const int n = kRate * tone.ms / 1000;
        const int fade = kRate * 8 / 1000;
        for (int i = 0; i < n; ++i) {
            const double envelope = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
            // The zero-hertz entry writes 240 samples of silence between the two tones.
            const double value =
                tone.hertz > 0 ? 0.5 * envelope * std::sin(2 * M_PI * tone.hertz * i / kRate) : 0;
            const qint16 s = qint16(std::lround(value * 32767));
            pcm.append(char(s & 0xff)).append(char((s >> 8) & 0xff));
        }
    }
    return pcm;
}

void SystemSound::play(int soundId) {
    plays() << soundId;
    Log::line(QStringLiteral("system sound %1").arg(soundId));
    AudioPlayer::alerts().play(samples(soundId), kSampleRate, nullptr);  // not waited for
}

int SystemSound::playCount(int soundId) {
    return soundId == -1 ? int(plays().size()) : int(plays().count(soundId));
}

QList<int> SystemSound::played() { return plays(); }

void SystemSound::resetForTests() { plays().clear(); }

}  // namespace platform
