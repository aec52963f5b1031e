#include "platform/sound/AudioPlayer.h"

#include <algorithm>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace platform {

namespace {
constexpr qsizetype kMaxBufferBytes = 2 * 1024 * 1024;
// The shortest wait for room in the device: a period of the sink's.
constexpr int kMinFeedIntervalMs = 20;
// How long past the sound's own length the device may take to say it has played it; past
// that the sound is taken as ended, so that a device that stalls never holds its owner.
constexpr int kEndMarginMs = 5000;
}  // namespace

AudioPlayer::AudioPlayer() {
    feedTimer_.setSingleShot(true);
    connect(&feedTimer_, &QTimer::timeout, this, &AudioPlayer::feed);
    endBound_.setSingleShot(true);
    connect(&endBound_, &QTimer::timeout, this, [this] {
        if (!playing_) return;
        Log::line(
            QStringLiteral("audio: the device never said the sound was played; "
                           "taken as ended"));
        ended();  // what the stalled device holds of it goes with its sink
    });
}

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
    sink_->setBufferSize(std::min(pcm.size(), kMaxBufferBytes));
    pcm_ = pcm;
    written_ = 0;
    finished_ = std::move(finished);
    QAudioSink* sink = sink_;
    playing_ = true;
    ++sound_;
    writes_ = writesSeen_ = 0;
    connect(sink_, &QAudioSink::stateChanged, this,
            [this, sink](QAudio::State state) { stateChanged(sink, state); });
    output_ = sink_->start();
    if (!output_ || sink_->error() != QAudio::NoError) {
        Log::line(QStringLiteral("audio: the output did not start"));
        stop();
        return false;
    }
    // The sound goes to the device in as few writes as the stream's buffer allows: as much as
    // the stream has room for as it starts (the server may give less room than the whole sound
    // asked for: 3.6 s of a 5.6 s announcement on the test's server), the rest as room frees
    // up. Fed a period (20 ms) at a time instead, as the sink does by itself, a busy main thread
    // starved the sound in its middle; the server then waited for more than the tail before it
    // played on, and the tail was never heard. Writing past the room given was seen to lose
    // part of the sound too. A sound shorter than the stream's buffer is padded with silence to
    // fill it, as playback starts only once the buffer is full.
    if (pcm_.size() < sink_->bufferSize())
        pcm_.append(QByteArray(sink_->bufferSize() - pcm_.size(), '\0'));
    bytesPerSecond_ = 2 * sampleRate;
    feedWait_ = kMinFeedIntervalMs;
    endBound_.start(int(pcm_.size() * 1000 / bytesPerSecond_) + kEndMarginMs);
    feed();
    return true;
}

// The sink's state changes are told on a later turn of the event loop: the device's own
// thread notices that it ran dry, while this thread may write meanwhile. So a report acts only
// while it still holds (the sink is in that state now) and when it came after the last write
// (that write's turn has come: what was posted before it has been handled).
void AudioPlayer::stateChanged(QAudioSink* sink, QAudio::State state) {
    if (sink != sink_ || !playing_) return;
    if (state == QAudio::StoppedState) {
        // Stopped with an error: the device went, whatever was written last.
        if (sink->state() == state && sink->error() != QAudio::NoError) ended();
        return;
    }
    if (state != QAudio::IdleState) return;
    const bool current = sink->state() == state && writesSeen_ == writes_;
    if (!current) {
        // The device ran dry before the last write. What it was given since may be less than
        // the full buffer it waits for before it plays on: once all of the sound is written,
        // silence fills the buffer, so the tail is played and the device goes idle again.
        if (written_ == pcm_.size()) fillWithSilence(sink->bytesFree());
        return;
    }
    if (written_ == 0) {
        feedTimer_.start(0);  // waiting for the first write
    } else if (written_ < pcm_.size()) {
        // Starved in the middle: the rest goes at once, with silence after it where it is
        // less than the full buffer the device now waits for.
        fillWithSilence(sink->bufferSize() - (pcm_.size() - written_));
    } else {
        ended();  // idle after the last write: the device has played it all
    }
}

// Adds `bytes` of silence to the end of the sound and feeds what is left of it now.
void AudioPlayer::fillWithSilence(qsizetype bytes) {
    if (bytes > 0) {
        pcm_.append(QByteArray(bytes, '\0'));
        // The bound follows: what the device holds and what is left to write.
        endBound_.start(
            int((sink_->bufferSize() + pcm_.size() - written_) * 1000 / bytesPerSecond_) +
            kEndMarginMs);
    }
    feedTimer_.stop();
    feed();
}

QAudio::State AudioPlayer::deviceState() const {
    return sink_ ? sink_->state() : QAudio::StoppedState;
}

void AudioPlayer::holdFeedForTests(bool held) {
    feedHeld_ = held;
    if (!held && playing_) feed();
}

// Hands the device as much of what is left of the sound as it has room for, and the rest as
// room frees up.
void AudioPlayer::feed() {
    if (feedHeld_ && written_ > 0) return;
    const qsizetype before = written_;
    while (sink_ && output_ && written_ < pcm_.size()) {
        const qsizetype room = std::min<qsizetype>(sink_->bytesFree(), pcm_.size() - written_);
        if (room <= 0) break;
        const qint64 n = output_->write(pcm_.constData() + written_, room);
        if (n <= 0) break;
        written_ += n;
        if (feedHeld_) break;
    }
    if (sink_ && written_ > before) {
        // This write's turn: a state change told before it is handled before this.
        const quint64 write = ++writes_;
        QMetaObject::invokeMethod(
            this,
            [this, sound = sound_, write] {
                if (sound == sound_) writesSeen_ = write;
            },
            Qt::QueuedConnection);
    }
    if (!sink_ || written_ == pcm_.size() || feedHeld_) return;
    // The device has no room left. A look that found none waits twice as long as the last
    // before the next, from a period on, but never longer than a quarter of what the device
    // holds takes to play, so that a device that plays, and asks for more as it does, never
    // runs dry for want of a look (half of it was seen to leave a gap in a short sound on a
    // busy machine). Should it run dry all the same, the sink says so and the rest goes at
    // once.
    const qsizetype held = std::max<qsizetype>(sink_->bufferSize() - sink_->bytesFree(), 0);
    const int maxWaitMs = std::max(kMinFeedIntervalMs, int(held * 1000 / bytesPerSecond_ / 4));
    feedWait_ = std::clamp(written_ > before ? kMinFeedIntervalMs : 2 * feedWait_,
                           kMinFeedIntervalMs, maxWaitMs);
    feedTimer_.start(feedWait_);
}

// Every sample has been played: the sound is over for its owner, and its sink goes, so that
// the device wakes no one until the next sound opens one.
void AudioPlayer::ended() {
    auto done = std::move(finished_);
    stop();
    if (done) done();
}

void AudioPlayer::stop() {
    finished_ = nullptr;
    playing_ = false;
    feedTimer_.stop();
    endBound_.stop();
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
