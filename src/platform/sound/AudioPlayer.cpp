#include "platform/sound/AudioPlayer.h"

#include <algorithm>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace platform {

namespace {
constexpr qsizetype kMaxBufferBytes = 2 * 1024 * 1024;
constexpr int kFeedIntervalMs = 20;
}  // namespace

AudioPlayer& AudioPlayer::speech() {
    static AudioPlayer& player = *new AudioPlayer;
    return player;
}

AudioPlayer& AudioPlayer::alerts() {
    static AudioPlayer& player = *new AudioPlayer;
    return player;
}

bool AudioPlayer::outputAvailable() {
    if (!Settings::shared().audioOutputOn()) return false;
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool AudioPlayer::play(const QByteArray& pcm, int sampleRate, std::function<void()> finished) {
    stop();
    if (pcm.isEmpty() || !outputAvailable()) return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        Log::line(QStringLiteral("audio: %1 Hz mono is not supported by %2")
                      .arg(QString::number(sampleRate), device.description()));
        return false;
    }
    sink_ = new QAudioSink(device, format, this);
    // The device's buffer holds the whole sound (a minute of speech is under 2 MB) and the
    // sound is handed over in one write as it starts: nothing then depends on this thread
    // keeping up, so a busy machine can neither starve the sound in its middle (which leaves
    // its tail unplayed) nor stretch it.
    sink_->setBufferSize(std::min(pcm.size(), kMaxBufferBytes));
    pcm_ = pcm;
    written_ = 0;
    finished_ = std::move(finished);
    QAudioSink* sink = sink_;
    playing_ = true;
    connect(sink_, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
        if (sink != sink_ || !playing_) return;
        // Idle once everything was handed over: the device has played it all. Idle before
        // that is the sink waiting for its first write, or starved while the rest is fed.
        // Stopped with an error: the device went.
        if ((state == QAudio::IdleState && written_ == pcm_.size()) ||
            (state == QAudio::StoppedState && sink->error() != QAudio::NoError))
            ended();
    });
    output_ = sink_->start();
    if (!output_ || sink_->error() != QAudio::NoError) {
        Log::line(QStringLiteral("audio: the output did not start"));
        stop();
        return false;
    }
    feed();
    return true;
}

// Hands the device as much of the sound as it has room for; what is left (only a sound longer
// than the device's buffer) follows as room frees up.
void AudioPlayer::feed() {
    while (sink_ && output_ && written_ < pcm_.size()) {
        const qsizetype room = std::min<qsizetype>(sink_->bytesFree(), pcm_.size() - written_);
        if (room <= 0) break;
        const qint64 n = output_->write(pcm_.constData() + written_, room);
        if (n <= 0) break;
        written_ += n;
    }
    if (!sink_ || written_ == pcm_.size()) return;
    if (!feedTimer_) {
        feedTimer_ = new QTimer(this);
        feedTimer_->setSingleShot(true);
        connect(feedTimer_, &QTimer::timeout, this, &AudioPlayer::feed);
    }
    feedTimer_->start(kFeedIntervalMs);
}

// Every sample has been played: the sound is over for its owner. The sink goes with the next
// sound or stop().
void AudioPlayer::ended() {
    auto done = std::move(finished_);
    finished_ = nullptr;
    playing_ = false;
    if (done) done();
}

void AudioPlayer::stop() {
    finished_ = nullptr;
    playing_ = false;
    if (feedTimer_) feedTimer_->stop();
    output_ = nullptr;  // the sink's own, gone with it
    pcm_.clear();
    written_ = 0;
    if (sink_) {
        QAudioSink* sink = sink_;
        sink_ = nullptr;
        sink->disconnect(this);
        sink->stop();
        sink->deleteLater();
    }
}

}  // namespace platform
