#pragma once
// Sound out: 16-bit mono PCM played through the machine's audio output (Qt Multimedia's
// audio sink; PulseAudio on Linux). One sound at a time per player: a new one, or stop(),
// cuts the one playing, whose end is then never reported. The device is open only while a
// sound plays: an open one wakes the process many times a second.
//
// Audio output is used only where the setting "audioOutput" is not off and the machine
// has an output device. Tests and drive runs keep it off, so their timing stays on the app's
// (virtual) clock; where it is off, play() returns false and the caller keeps its own time.

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>

class QAudioSink;
class QIODevice;

namespace platform {

class AudioPlayer : public QObject {
    Q_OBJECT
  public:
    // The player of the spoken announcements and the player of the system sounds (each
    // made on first use and never destroyed).
    static AudioPlayer& speech();
    static AudioPlayer& alerts();

    // Whether the setting allows audio output and a device exists.
    static bool outputAvailable();

    // Starts playing `pcm` (16-bit little-endian mono at `sampleRate`); `finished` runs on the
    // main thread once it has been played, or once its length and a few seconds have passed
    // on a device that never says so. False (and `finished` never runs) when there is no
    // audio output or nothing to play.
    bool play(const QByteArray& pcm, int sampleRate, std::function<void()> finished);
    void stop();
    bool isPlaying() const { return playing_; }

  private:
    AudioPlayer();
    void feed();
    void ended();

    QAudioSink* sink_ = nullptr;
    QIODevice* output_ = nullptr;  // the sink's, written to
    QByteArray pcm_;
    qsizetype written_ = 0;
    int bytesPerSecond_ = 1;
    int feedWait_ = 0;  // ms, the last wait for room
    QTimer feedTimer_;  // feeds what the device had no room for yet
    QTimer endBound_;   // ends a sound the device never says it has played
    std::function<void()> finished_;
    bool playing_ = false;
};

}  // namespace platform
