#pragma once
// Sound out: 16-bit mono PCM played through the machine's audio output (Qt Multimedia's
// audio sink; PulseAudio on Linux). One sound at a time per player: a new one, or stop(),
// cuts the one playing, whose end is then never reported. The device is open only while a
// sound plays: an open one wakes the process many times a second.
//
// A sound ends when the device has played what was written to it. The device's state comes
// on a later turn of the event loop than the one it changed in: an idle device reported
// before the last write, or one that is no longer idle by the time the report comes, ends
// nothing. A device that ran dry waits for a full buffer before it plays on: what is left of
// the sound then goes with silence after it to fill one.
//
// Audio output is used only where the setting "audioOutput" is not off and the machine
// has an output device. Tests and drive runs keep it off, so their timing stays on the app's
// (virtual) clock; where it is off, play() returns false and the caller keeps its own time.

#include <QAudio>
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
    // The device's present state (stopped when no sound plays).
    QAudio::State deviceState() const;

    // Tests: while held, nothing more of a sound goes to the device after its first write;
    // letting go feeds the rest at once.
    void holdFeedForTests(bool held);

  private:
    AudioPlayer();
    void feed();
    void stateChanged(QAudioSink* sink, QAudio::State state);
    void fillWithSilence(qsizetype bytes);
    void ended();

    QAudioSink* sink_ = nullptr;
    QIODevice* output_ = nullptr;  // the sink's, written to
    QByteArray pcm_;
    qsizetype written_ = 0;
    quint64 sound_ = 0;       // counts the sounds played
    quint64 writes_ = 0;      // feeds of the sound that wrote something
    quint64 writesSeen_ = 0;  // of those, the last whose turn of the event loop has come
    bool feedHeld_ = false;
    int bytesPerSecond_ = 1;
    int feedWait_ = 0;  // ms, the last wait for room
    QTimer feedTimer_;  // feeds what the device had no room for yet
    QTimer endBound_;   // ends a sound the device never says it has played
    std::function<void()> finished_;
    bool playing_ = false;
};

}  // namespace platform
