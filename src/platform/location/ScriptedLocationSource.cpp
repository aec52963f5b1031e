/*
 * Stamps pushed coordinates with the clock's time and passes them to deliver(), so pushes made
 * while stopped or within the filter are dropped.
 */
#include "platform/location/ScriptedLocationSource.h"

#include "platform/clock/Clock.h"

namespace platform {

void ScriptedLocationSource::push(double latitude, double longitude, double accuracy) {
    LocationFix fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.horizontalAccuracy = accuracy;
    fix.timestampMs = Clock::shared().nowMs();
    deliver(fix);
}

}  // namespace platform
