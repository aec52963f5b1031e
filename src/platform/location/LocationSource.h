#pragma once
// Where the courier's position comes from. A source delivers fixes on the main thread
// while it runs; like a phone's location manager it drops a fix that lies closer than
// the distance filter to the last fix it delivered (the first fix after a start always
// goes through). The factory picks the source that the settings ask for.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

struct LocationFix {
    double latitude = 0;             // degrees, WGS-84
    double longitude = 0;            // degrees, WGS-84
    double horizontalAccuracy = -1;  // metres; negative when the source does not know
    qint64 timestampMs = 0;          // clock time of the fix

    // Finite coordinates within [-90, 90] and [-180, 180].
    bool isValid() const;
};

// The accuracy a client asks for; a hint to sources that can choose their method.
enum class LocationAccuracy { Best, NearestTenMeters, HundredMeters, Kilometer, ThreeKilometers };

class LocationSource : public QObject {
    Q_OBJECT
  public:
    static constexpr double kDistanceFilterNone = -1;

    explicit LocationSource(QObject* parent = nullptr);
    ~LocationSource() override;

    // Metres a position must move from the last delivered fix before a new fix is
    // delivered; kDistanceFilterNone delivers every fix.
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    double distanceFilter() const { return distanceFilter_; }
    void setDesiredAccuracy(LocationAccuracy accuracy) { accuracy_ = accuracy; }
    LocationAccuracy desiredAccuracy() const { return accuracy_; }

    // Starting a running source, or stopping a stopped one, does nothing.
    void start();
    void stop();
    bool isRunning() const { return running_; }

    // A short name for logs: "nmea", "fixed", "qt:geoclue2", "scripted".
    virtual QString kind() const = 0;

  signals:
    void locationUpdated(const platform::LocationFix& fix);
    void errorOccurred(const QString& message);

  protected:
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;
    // Hands a fix to the listeners unless the source is stopped, the fix is invalid or it
    // lies within the distance filter of the last delivered fix.
    void deliver(const LocationFix& fix);
    void fail(const QString& message);

  private:
    double distanceFilter_ = kDistanceFilterNone;
    LocationAccuracy accuracy_ = LocationAccuracy::Best;
    bool running_ = false;
    std::optional<LocationFix> lastDelivered_;
};

// The source the settings ask for: "nmeaFile" (a replay of an NMEA log), else
// "position" ("lat,lon", a fixed position), else the platform's default positioning
// source where one exists (not on a virtual clock), else none (logged). A setting that cannot be
// used is logged and the next choice is tried.
std::unique_ptr<LocationSource> createLocationSource();

// Tests replace the choice above; an empty function restores it.
using LocationSourceFactory = std::function<std::unique_ptr<LocationSource>()>;
void setLocationSourceFactoryForTests(LocationSourceFactory factory);

}  // namespace platform
