#include "platform/sound/AudioPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace platform {

namespace {
constexpr qsizetype kMaxBufferBytes = 2 * 1024 * 1024;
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
    if (!outputAvailable()) return false;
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
    buffer_ = new QBuffer(this);
    buffer_->setData(pcm);
    buffer_->open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(device, format, this);
    // The whole sound goes to the device's buffer at once (a minute of speech is under 1 MB):
    // a busy main thread can then starve nothing, and nothing is dropped or stretched.
    sink_->setBufferSize(int(std::min<qsizetype>(pcm.size(), kMaxBufferBytes)));
    finished_ = std::move(finished);
    QAudioSink* sink = sink_;
    playing_ = true;
    connect(sink_, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
        if (sink != sink_ || !playing_) return;
        // Idle: every sample has gone to the device; Stopped with an error: the device went.
        if (state == QAudio::IdleState ||
            (state == QAudio::StoppedState && sink->error() != QAudio::NoError))
            ended();
    });
    sink_->start(buffer_);
    if (sink_->error() != QAudio::NoError) {
        Log::line(QStringLiteral("audio: the output did not start"));
        stop();
        return false;
    }
    return true;
}

// Every sample has been handed to the device: the sound is over for its owner. The sink is
// left to play out what the device still holds (stopping it would drop that tail) and goes
// with the next sound or stop().
void AudioPlayer::ended() {
    auto done = std::move(finished_);
    finished_ = nullptr;
    playing_ = false;
    if (done) done();
}

void AudioPlayer::stop() {
    finished_ = nullptr;
    playing_ = false;
    if (sink_) {
        QAudioSink* sink = sink_;
        sink_ = nullptr;
        sink->disconnect(this);
        sink->stop();
        sink->deleteLater();
    }
    if (buffer_) {
        buffer_->deleteLater();
        buffer_ = nullptr;
    }
}

}  // namespace platform
