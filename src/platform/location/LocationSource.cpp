/*
 * Holds the lifecycle and filtering shared by every location source, and picks which source to
 * build. start() and stop() guard running_ and forward to the subclass's startUpdates and
 * stopUpdates. Subclasses hand fixes to deliver(), which drops them while stopped, when invalid,
 * or when they lie too close to lastDelivered_, and they report problems through fail().
 * createLocationSource() tries a test factory first, then the settings, then platform positioning.
 */
#include "platform/location/LocationSource.h"

#include <cmath>

#include "platform/clock/Clock.h"
#include "platform/location/FixedLocationSource.h"
#include "platform/location/Geodesy.h"
#include "platform/location/NmeaReplaySource.h"
#include "platform/location/QtPositionSource.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/store/ReadableFile.h"

namespace platform {

bool LocationFix::isValid() const {
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 &&
           latitude <= 90 && longitude >= -180 && longitude <= 180;
}

LocationSource::LocationSource(QObject* parent) : QObject(parent) {}

LocationSource::~LocationSource() = default;

void LocationSource::start() {
    if (running_) return;
    running_ = true;
    // Cleared before startUpdates, so the first fix of each run passes the distance filter, even
    // one delivered from inside startUpdates.
    lastDelivered_.reset();
    startUpdates();
}

void LocationSource::stop() {
    if (!running_) return;
    running_ = false;
    stopUpdates();
}

void LocationSource::deliver(const LocationFix& fix) {
    if (!running_ || !fix.isValid()) return;
    // Example: with a 50 m filter and a last fix 30 m away, moved is 30, which is below 50, so the
    // fix is dropped and lastDelivered_ stays. A filter of 0 or kDistanceFilterNone skips the
    // check.
    if (lastDelivered_ && distanceFilter_ > 0) {
        const double moved = geodesicDistanceMetres(
            lastDelivered_->latitude, lastDelivered_->longitude, fix.latitude, fix.longitude);
        if (moved < distanceFilter_) return;
    }
    lastDelivered_ = fix;
    emit locationUpdated(fix);
}

void LocationSource::fail(const QString& message) {
    Log::line(QStringLiteral("location (%1): %2").arg(kind(), message));
    emit errorOccurred(message);
}

namespace {
LocationSourceFactory& testFactory() {
    // Heap-allocated and never destroyed, so it stays usable during static destruction.
    static LocationSourceFactory& factory = *new LocationSourceFactory;
    return factory;
}
}  // namespace

void setLocationSourceFactoryForTests(LocationSourceFactory factory) {
    testFactory() = std::move(factory);
}

std::unique_ptr<LocationSource> createLocationSource() {
    if (testFactory()) return testFactory()();
    const Settings& settings = Settings::shared();

    const QString nmeaFile = settings.value("nmeaFile");
    if (!nmeaFile.isEmpty()) {
        // An empty problem means the file can be read; otherwise the reason is logged and the
        // position setting is tried next.
        const QString problem = ReadableFile::problem(nmeaFile);
        if (problem.isEmpty()) return std::make_unique<NmeaReplaySource>(nmeaFile);
        Log::line(
            QStringLiteral("location: NMEA file %1 cannot be read: %2").arg(nmeaFile, problem));
    }

    const QString position = settings.value("position");
    if (!position.isEmpty()) {
        if (auto fix = FixedLocationSource::parsePosition(position))
            return std::make_unique<FixedLocationSource>(*fix);
        Log::line(
            QStringLiteral("location: position setting \"%1\" is not \"lat,lon\"").arg(position));
    }

#ifdef COURIER_HAVE_POSITIONING
    // Runs on a virtual clock (tests, drive scripts) stay reproducible: the machine's own
    // position never leaks into them.
    if (!Clock::shared().isVirtual()) {
        if (auto source = QtPositionSource::createDefault()) return source;
    }
#endif
    Log::line(QStringLiteral(
        "location: no location source (no nmeaFile, no position, no platform positioning)"));
    return nullptr;
}

}  // namespace platform
