#pragma once
// Replays a recorded NMEA 0183 log (the "nmeaFile" setting) on the app's clock, so a
// drive on the virtual clock moves the courier as the recording did. RMC and GGA
// sentences with a valid fix become fixes; sentences of the same time of day make one
// fix; the pauses between fixes follow the sentences' times. The replay stops at the
// end of the log.

#include <QByteArray>
#include <QList>

#include "platform/location/LocationSource.h"

namespace platform {

struct NmeaEpoch {
    LocationFix fix;      // timestampMs unset; set when the fix is delivered
    qint64 offsetMs = 0;  // time since the first fix of the log
};

class NmeaReplaySource : public LocationSource {
    Q_OBJECT
  public:
    explicit NmeaReplaySource(const QString& path, QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("nmea"); }

    // The fixes of a log in order. Lines with a wrong checksum, no fix or broken fields
    // are skipped; a time of day that goes back is taken as the next day.
    static QList<NmeaEpoch> parse(const QByteArray& log);

  protected:
    void startUpdates() override;
    void stopUpdates() override;

  private:
    void play(int index, quint64 generation);
    QString path_;
    QList<NmeaEpoch> epochs_;
    quint64 generation_ = 0;
};

}  // namespace platform
