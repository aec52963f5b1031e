/*
 * Serves one configured coordinate as a location source: parsePosition turns "lat,lon" text into a
 * fix, and each start schedules a single delivery of that fix, stamped with the clock's current
 * time. A counter that every start and stop moves on makes an overtaken delivery do nothing.
 */
#include "platform/location/FixedLocationSource.h"

#include <QStringList>

#include "platform/clock/Clock.h"

namespace platform {

FixedLocationSource::FixedLocationSource(const LocationFix& fix, QObject* parent)
    : LocationSource(parent), fix_(fix) {}

std::optional<LocationFix> FixedLocationSource::parsePosition(const QString& text) {
    const QStringList parts = text.split(',');
    if (parts.size() != 2) return std::nullopt;
    bool okLat = false, okLon = false;
    LocationFix fix;
    fix.latitude = parts[0].trimmed().toDouble(&okLat);
    fix.longitude = parts[1].trimmed().toDouble(&okLon);
    fix.horizontalAccuracy = 0;
    if (!okLat || !okLon || !fix.isValid()) return std::nullopt;
    return fix;
}

void FixedLocationSource::startUpdates() {
    const quint64 generation = ++generation_;
    after(0, this, [this, generation] {
        // A stop, or a later start, has moved the counter on, so this delivery belongs to an
        // earlier run and is dropped.
        if (generation != generation_) return;
        LocationFix fix = fix_;
        fix.timestampMs = Clock::shared().nowMs();
        deliver(fix);
    });
}

void FixedLocationSource::stopUpdates() { ++generation_; }

}  // namespace platform
