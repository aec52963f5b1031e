/*
 * Turns an NMEA log into a timed list of fixes and plays it on the clock. parse() keeps
 * checksum-valid RMC and GGA sentences that carry a fix, merges sentences of the same time of day
 * into one epoch, and gives each epoch its offset from the first. startUpdates() reads and parses
 * the file, and play() delivers one epoch at a time, scheduling the next after the gap between
 * their offsets. A generation counter, moved on by each start and stop, ends a chain of scheduled
 * plays from an earlier run.
 */
#include "platform/location/NmeaReplaySource.h"

#include <QFile>
#include <cmath>

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

// At most this many bytes are read; sentences past that point are never replayed.
constexpr qint64 kMaxLogBytes = 16 * 1024 * 1024;
constexpr qint64 kDayMs = 24LL * 3600 * 1000;
// A receiver's horizontal accuracy is about its HDOP times its range error (~5 m).
constexpr double kRangeErrorMetres = 5.0;

// The sentence between '$' and '*' when its checksum (if any) is right.
std::optional<QByteArray> sentenceBody(QByteArray line) {
    line = line.trimmed();
    const int dollar = line.indexOf('$');
    if (dollar < 0) return std::nullopt;
    line = line.mid(dollar + 1);
    const int star = line.indexOf('*');
    if (star < 0) return line;
    const QByteArray body = line.left(star);
    bool ok = false;
    // The hex digits after '*'. For example, "*47" expects the XOR of every byte of the body to be
    // 0x47.
    const int expected = line.mid(star + 1, 2).toInt(&ok, 16);
    if (!ok) return std::nullopt;
    quint8 sum = 0;
    for (char c : body) sum ^= quint8(c);
    if (sum != expected) return std::nullopt;
    return body;
}

// "ddmm.mmmm" (or "dddmm.mmmm") with its hemisphere letter as signed degrees.
std::optional<double> coordinate(const QByteArray& value, const QByteArray& hemisphere,
                                 int degreeDigits) {
    const int dot = value.indexOf('.');
    const int intDigits = dot < 0 ? int(value.size()) : dot;
    // Degrees take degreeDigits characters and whole minutes take two: "3444.7900" with 2 gives 34
    // + 44.79/60 ≈ 34.7465.
    if (intDigits != degreeDigits + 2) return std::nullopt;
    bool okDeg = false, okMin = false;
    const double degrees = value.left(degreeDigits).toDouble(&okDeg);
    const double minutes = value.mid(degreeDigits).toDouble(&okMin);
    if (!okDeg || !okMin || minutes < 0 || minutes >= 60) return std::nullopt;
    double result = degrees + minutes / 60.0;
    if (hemisphere == "S" || hemisphere == "W")
        result = -result;
    else if (hemisphere != "N" && hemisphere != "E")
        return std::nullopt;
    return result;
}

// "hhmmss.sss" as milliseconds of the day.
std::optional<qint64> timeOfDay(const QByteArray& value) {
    if (value.size() < 6) return std::nullopt;
    bool okH = false, okM = false, okS = false;
    const int h = value.left(2).toInt(&okH);
    const int m = value.mid(2, 2).toInt(&okM);
    const double s = value.mid(4).toDouble(&okS);
    if (!okH || !okM || !okS || h > 23 || m > 59 || s < 0 || s >= 61) return std::nullopt;
    // Example: "182000.50" gives 18·3600000 + 20·60000 + 500 = 66000500 ms.
    return qint64(h) * 3600000 + qint64(m) * 60000 + qint64(std::llround(s * 1000));
}

}  // namespace

NmeaReplaySource::NmeaReplaySource(const QString& path, QObject* parent)
    : LocationSource(parent), path_(path) {}

QList<NmeaEpoch> NmeaReplaySource::parse(const QByteArray& log) {
    QList<NmeaEpoch> epochs;
    std::optional<qint64> lastTime;  // time of day of the last epoch
    qint64 dayOffset = 0, firstTime = 0;
    for (const QByteArray& line : log.split('\n')) {
        const auto body = sentenceBody(line);
        if (!body) continue;
        const QList<QByteArray> f = body->split(',');
        // f[0] is a talker and sentence type such as GPRMC or GNGGA; its last three letters pick
        // the sentence, whatever the talker.
        if (f.isEmpty() || f[0].size() < 5) continue;
        const QByteArray type = f[0].right(3);
        std::optional<double> lat, lon;
        double hdop = -1;
        if (type == "RMC" && f.size() >= 7) {
            // Status A marks a valid RMC fix; any other status is skipped.
            if (f[2] != "A") continue;
            lat = coordinate(f[3], f[4], 2);
            lon = coordinate(f[5], f[6], 3);
        } else if (type == "GGA" && f.size() >= 9) {
            // Field 6 is GGA's fix quality; empty or 0 means no fix.
            if (f[6].isEmpty() || f[6] == "0") continue;
            lat = coordinate(f[2], f[3], 2);
            lon = coordinate(f[4], f[5], 3);
            bool ok = false;
            const double value = f[8].toDouble(&ok);
            if (ok && value > 0) hdop = value;
        } else {
            continue;
        }
        if (!lat || !lon) continue;
        const auto time = timeOfDay(f[1]);

        // A sentence of the same time as the last fix completes that fix.
        if (time && lastTime && *time == *lastTime && !epochs.isEmpty()) {
            // Only GGA carries HDOP, so a GGA after the RMC of the same time adds its accuracy
            // while the first sentence's position is kept.
            if (hdop > 0) epochs.last().fix.horizontalAccuracy = hdop * kRangeErrorMetres;
            continue;
        }
        NmeaEpoch epoch;
        epoch.fix.latitude = *lat;
        epoch.fix.longitude = *lon;
        epoch.fix.horizontalAccuracy = hdop > 0 ? hdop * kRangeErrorMetres : -1;
        if (!epoch.fix.isValid()) continue;
        if (epochs.isEmpty()) {
            firstTime = time.value_or(0);
            epoch.offsetMs = 0;
        } else if (time && lastTime) {
            // A time that goes back means midnight has passed. With a first time of 23:59:59
            // (86399000) and then 00:00:01 (1000), the offset is 1000 + 86400000 − 86399000 = 2000
            // ms.
            if (*time < *lastTime) dayOffset += kDayMs;
            epoch.offsetMs = *time + dayOffset - firstTime;
        } else {
            // Without times on both sides, epochs are spaced one second apart.
            epoch.offsetMs = epochs.last().offsetMs + 1000;
        }
        if (time) lastTime = time;
        epochs.append(epoch);
    }
    return epochs;
}

void NmeaReplaySource::startUpdates() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot open %1").arg(path_));
        return;
    }
    epochs_ = parse(file.read(kMaxLogBytes));
    if (epochs_.isEmpty()) {
        fail(QStringLiteral("%1 holds no fix").arg(path_));
        return;
    }
    Log::line(QStringLiteral("location: replaying %1 fixes from %2")
                  .arg(QString::number(epochs_.size()), path_));
    const quint64 generation = ++generation_;
    after(0, this, [this, generation] { play(0, generation); });
}

void NmeaReplaySource::stopUpdates() { ++generation_; }

void NmeaReplaySource::play(int index, quint64 generation) {
    if (generation != generation_ || index >= epochs_.size()) return;
    LocationFix fix = epochs_[index].fix;
    fix.timestampMs = Clock::shared().nowMs();
    deliver(fix);
    if (index + 1 >= epochs_.size()) return;
    // A negative gap is clamped to zero, so the next fix then follows with no delay.
    const qint64 pause = std::max<qint64>(0, epochs_[index + 1].offsetMs - epochs_[index].offsetMs);
    after(pause, this, [this, index, generation] { play(index + 1, generation); });
}

}  // namespace platform
