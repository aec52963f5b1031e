// Location sources: the distance filter, the fixed position, the NMEA replay and the
// factory's choice by settings.

#include <QDir>
#include <QFile>
#include <cmath>

#include "LocationTestSupport.h"
#include "platform/location/FixedLocationSource.h"
#include "platform/location/NmeaReplaySource.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

using platform::LocationFix;
using platform::LocationSource;
using platform::ScriptedLocationSource;

namespace {

// Collects what a source delivers.
struct Receiver {
    // The source is also the connection's context, so the connection ends with the source. Emitter
    // and receiver share a thread, so each fix is appended during push, and the tests count right
    // after pushing.
    explicit Receiver(LocationSource* source) {
        QObject::connect(source, &LocationSource::locationUpdated, source,
                         [this](const LocationFix& fix) { fixes.append(fix); });
    }
    QList<LocationFix> fixes;
};

struct FilterCase {
    const char* name;
    // Pushes are placed by distance north of the first point, so distances between any two pushes
    // are just differences of these numbers.
    std::vector<double> northOfStart;  // metres north of the first point, pushed in order
    std::vector<int> delivered;        // indices of the pushes that come through
};

}  // namespace

// With a 10 m filter, {0, 6, 12, 18, 21, 23} delivers 0. It skips 6 (6 m), delivers 12 (12 m from
// 0), skips 18 (6 m) and 21 (9 m), and delivers 23 (11 m from 12). The result is {0, 2, 5}.
TEST(LocationSourceFilter, MeasuresFromTheLastDeliveredFix) {
    const FilterCase cases[] = {
        {"9 m is not delivered", {0, 9}, {0}},
        {"11 m is delivered", {0, 11}, {0, 1}},
        {"steps below 10 m add up from the last delivered fix", {0, 6, 12, 18, 21, 23}, {0, 2, 5}},
        {"back towards the start, 9 m from the last delivered", {0, 11, 2}, {0, 1}},
        {"back to the start, 11 m from the last delivered", {0, 11, 0}, {0, 1, 2}},
        {"standing still", {0, 0, 0.5, 0}, {0}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new source per case keeps one case's last delivered fix out of the next.
        ScriptedLocationSource source;
        source.setDistanceFilter(10);
        Receiver receiver(&source);
        source.start();
        std::vector<int> got;
        for (size_t i = 0; i < c.northOfStart.size(); ++i) {
            const qsizetype before = receiver.fixes.size();
            const Point p = moved(kZhengzhou, c.northOfStart[i]);
            source.push(p.lat, p.lon);
            // A push counts as delivered only if the receiver grew during that push.
            if (receiver.fixes.size() > before) got.push_back(int(i));
        }
        EXPECT_EQ(got, c.delivered);
    }
}

TEST(LocationSourceFilter, StoppedSourcesAndInvalidFixesDeliverNothing) {
    ScriptedLocationSource source;
    source.setDistanceFilter(10);
    Receiver receiver(&source);
    // A push before start, and the three out-of-range or NaN pushes after it, must not reach the
    // receiver.
    source.push(kZhengzhou.lat, kZhengzhou.lon);  // not started
    source.start();
    source.push(91, 0);
    source.push(std::nan(""), kZhengzhou.lon);
    source.push(kZhengzhou.lat, 181);
    EXPECT_TRUE(receiver.fixes.isEmpty());
    // The invalid fixes did not count as delivered: the first real fix goes through.
    source.push(kZhengzhou.lat, kZhengzhou.lon);
    EXPECT_EQ(receiver.fixes.size(), 1);
    source.stop();
    const Point far = moved(kZhengzhou, 500);
    source.push(far.lat, far.lon);
    // After stop, even a fix 500 m away is not delivered.
    EXPECT_EQ(receiver.fixes.size(), 1);
}

// The same place is delivered again after stop and start, so the filter's remembered fix does not
// survive a restart. startCount shows both starts.
TEST(LocationSourceFilter, ARestartDeliversTheSamePlaceAgain) {
    ScriptedLocationSource source;
    source.setDistanceFilter(10);
    Receiver receiver(&source);
    source.start();
    source.push(kZhengzhou.lat, kZhengzhou.lon);
    source.stop();
    source.start();
    source.push(kZhengzhou.lat, kZhengzhou.lon);
    EXPECT_EQ(receiver.fixes.size(), 2);
    EXPECT_EQ(source.startCount(), 2);
}

TEST(FixedLocationSource, ParsesLatLon) {
    // For rejected texts the lat and lon columns are never read, because the loop continues once
    // has_value matches.
    struct Case {
        const char* text;
        bool ok;
        double lat, lon;
    } cases[] = {
        {"34.7466,113.6253", true, 34.7466, 113.6253},
        {" -33.8688 , 151.2093 ", true, -33.8688, 151.2093},
        {"90,180", true, 90, 180},
        {"90.0001,0", false, 0, 0},
        {"0,-180.5", false, 0, 0},
        {"34.7", false, 0, 0},
        {"1,2,3", false, 0, 0},
        {"nan,1", false, 0, 0},
        {"inf,1", false, 0, 0},
        {"abc,def", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto fix = platform::FixedLocationSource::parsePosition(QString::fromUtf8(c.text));
        ASSERT_EQ(fix.has_value(), c.ok);
        if (!fix) continue;
        EXPECT_DOUBLE_EQ(fix->latitude, c.lat);
        EXPECT_DOUBLE_EQ(fix->longitude, c.lon);
    }
}

namespace {

// "GPRMC,..." as a full sentence with its checksum.
QByteArray nmea(const QByteArray& body, bool rightChecksum = true) {
    // The checksum is the XOR of every byte between the "$" and the "*", written as two uppercase
    // hex digits. For example, a sum of 0x0A becomes "0A".
    quint8 sum = 0;
    for (char c : body) sum ^= quint8(c);
    // XOR with a non-zero constant always changes the sum, so the sentence carries a wrong
    // checksum.
    if (!rightChecksum) sum ^= 0x5a;
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
}

// Both sentences share the time 120000.00 and the position, so the parser joins them into one
// epoch.
const QByteArray kRmc = nmea("GPRMC,120000.00,A,3444.796,N,11337.518,E,0.0,0.0,140626,,,A");
const QByteArray kGga = nmea("GPGGA,120000.00,3444.796,N,11337.518,E,1,08,1.2,100.0,M,0.0,M,,");

}  // namespace

TEST(NmeaReplay, ParsesFixesFromALog) {
    struct Expected {
        double lat, lon, accuracy;
        qint64 offsetMs;
    };
    struct Case {
        const char* name;
        QList<QByteArray> lines;
        QList<Expected> fixes;
    };
    // Positions are written as degrees and minutes. For example, 3444.796 is 34 degrees plus
    // 44.796 minutes, or 34 + 44.796/60.
    const double zzLat = 34 + 44.796 / 60, zzLon = 113 + 37.518 / 60;
    // Accuracy is -1 when only RMC gives the fix. The GGA's HDOP of 1.2 is expected to come out as
    // 6.0. Offsets follow sentence times: 120000.00 to 120001.50 is 1500 ms, and 235959 to 000001
    // is 2000 ms, not a negative jump.
    const Case cases[] = {
        {"one RMC", {kRmc}, {{zzLat, zzLon, -1, 0}}},
        {"RMC and GGA of one time make one fix with HDOP accuracy",
         {kRmc, kGga},
         {{zzLat, zzLon, 6.0, 0}}},
        {"no checksum is accepted",
         {"$GPRMC,120000,A,3444.796,N,11337.518,E,,,140626,,"},
         {{zzLat, zzLon, -1, 0}}},
        {"a wrong checksum is skipped",
         {nmea("GPRMC,120000.00,A,3444.796,N,11337.518,E,,,,,", false)},
         {}},
        {"RMC without a fix (V) is skipped",
         {nmea("GPRMC,120000.00,V,3444.796,N,11337.518,E,,,,,")},
         {}},
        {"GGA with quality 0 is skipped",
         {nmea("GPGGA,120000.00,3444.796,N,11337.518,E,0,00,,,,,,,")},
         {}},
        {"south and west are negative",
         {nmea("GNRMC,000000,A,3351.000,S,07030.000,W,,,,,")},
         {{-(33 + 51.0 / 60), -(70 + 30.0 / 60), -1, 0}}},
        {"broken fields and other sentences are skipped",
         {nmea("GPRMC,120000,A,34x4.796,N,11337.518,E,,,,,"),
          nmea("GPRMC,120000,A,3444.796,Q,11337.518,E,,,,,"), nmea("GPGSV,3,1,11,03,03,111,00"),
          "garbage", "$", nmea("GP"), nmea("GPRMC,120000,A,3461.000,N,11337.518,E,,,,,")},
         {}},
        {"pauses follow the sentence times",
         {nmea("GPRMC,120000.00,A,3444.796,N,11337.518,E,,,,,"),
          nmea("GPRMC,120001.50,A,3444.806,N,11337.518,E,,,,,")},
         {{zzLat, zzLon, -1, 0}, {34 + 44.806 / 60, zzLon, -1, 1500}}},
        {"midnight goes on to the next day",
         {nmea("GPRMC,235959.00,A,3444.796,N,11337.518,E,,,,,"),
          nmea("GPRMC,000001.00,A,3444.806,N,11337.518,E,,,,,")},
         {{zzLat, zzLon, -1, 0}, {34 + 44.806 / 60, zzLon, -1, 2000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines are joined with CRLF, as a receiver's log would have them.
        const auto epochs = platform::NmeaReplaySource::parse(c.lines.join("\r\n"));
        ASSERT_EQ(epochs.size(), c.fixes.size());
        for (int i = 0; i < epochs.size(); ++i) {
            EXPECT_NEAR(epochs[i].fix.latitude, c.fixes[i].lat, 1e-9);
            EXPECT_NEAR(epochs[i].fix.longitude, c.fixes[i].lon, 1e-9);
            EXPECT_DOUBLE_EQ(epochs[i].fix.horizontalAccuracy, c.fixes[i].accuracy);
            EXPECT_EQ(epochs[i].offsetMs, c.fixes[i].offsetMs);
        }
    }
}

// writeLog uses EXPECT on open, because gtest's ASSERT macros can only be used in functions
// returning void.
class LocationFactoryTest : public AppTestEnv {
  protected:
    QString writeLog(const QList<QByteArray>& lines) {
        const QString path = QDir(dataDir()).filePath("drive.nmea");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join("\n") + "\n");
        return path;
    }
};

// The log is chosen over the position setting. Nothing arrives until the clock runs. Fixes then
// follow the sentence times at 0, 1000 and 5000 ms. After a restart, advancing 5000 ms delivers
// the second and third fixes again, for 5 in all.
TEST_F(LocationFactoryTest, NmeaLogReplaysOnTheClock) {
    platform::Settings::shared().set(
        "nmeaFile", writeLog({nmea("GPRMC,120000,A,3444.796,N,11337.518,E,,,,,"),
                              nmea("GPRMC,120001,A,3444.806,N,11337.518,E,,,,,"),
                              nmea("GPRMC,120005,A,3444.816,N,11337.518,E,,,,,")}));
    platform::Settings::shared().set("position", "39.9042,116.4074");  // the log wins
    auto source = platform::createLocationSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->kind(), "nmea");
    Receiver receiver(source.get());
    source->start();
    EXPECT_EQ(receiver.fixes.size(), 0);
    advance(0);
    ASSERT_EQ(receiver.fixes.size(), 1);
    EXPECT_EQ(receiver.fixes[0].timestampMs, clock->nowMs());
    advance(999);
    EXPECT_EQ(receiver.fixes.size(), 1);
    advance(1);
    EXPECT_EQ(receiver.fixes.size(), 2);
    source->stop();
    advance(10000);
    EXPECT_EQ(receiver.fixes.size(), 2);
    // A new start replays from the beginning.
    source->start();
    advance(0);
    ASSERT_EQ(receiver.fixes.size(), 3);
    EXPECT_NEAR(receiver.fixes[2].latitude, 34 + 44.796 / 60, 1e-9);
    advance(5000);
    EXPECT_EQ(receiver.fixes.size(), 5);
}

TEST_F(LocationFactoryTest, UnusableSettingsAreLoggedAndTheNextChoiceTaken) {
    platform::Settings::shared().set("nmeaFile", QDir(dataDir()).filePath("missing.nmea"));
    platform::Settings::shared().set("position", "34.7466,113.6253");
    // The unreadable log is logged and skipped, and the position setting gives a fixed source that
    // delivers once and then stays silent.
    auto source = platform::createLocationSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->kind(), "fixed");
    EXPECT_TRUE(platform::Log::captured().join("\n").contains("missing.nmea cannot be read"));

    Receiver receiver(source.get());
    source->start();
    advance(0);
    ASSERT_EQ(receiver.fixes.size(), 1);
    EXPECT_DOUBLE_EQ(receiver.fixes[0].latitude, 34.7466);
    EXPECT_DOUBLE_EQ(receiver.fixes[0].longitude, 113.6253);
    advance(60000);
    EXPECT_EQ(receiver.fixes.size(), 1);  // a fixed position does not move

    // A log with no fix in it: the source reports an error and stays quiet.
    platform::Settings::shared().set("nmeaFile", writeLog({"nothing here"}));
    // A readable log with no fix still yields a source, which reports one error on start and
    // delivers nothing.
    auto empty = platform::createLocationSource();
    ASSERT_TRUE(empty);
    QStringList errors;
    QObject::connect(empty.get(), &LocationSource::errorOccurred,
                     [&](const QString& message) { errors << message; });
    Receiver none(empty.get());
    empty->start();
    advance(1000);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(none.fixes.isEmpty());
}

TEST_F(LocationFactoryTest, OnTheVirtualClockOnlySettingsGiveAPosition) {
    platform::Settings::shared().set("position", "north");
    // A position that does not parse as "lat,lon", with no other setting, gives no source. Both
    // reasons are logged.
    EXPECT_EQ(platform::createLocationSource(), nullptr);
    const QString log = platform::Log::captured().join("\n");
    EXPECT_TRUE(log.contains("position setting \"north\" is not \"lat,lon\""));
    EXPECT_TRUE(log.contains("no location source"));
}
