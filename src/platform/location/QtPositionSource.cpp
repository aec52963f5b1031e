/*
 * Adapts a Qt Positioning source to LocationSource. The wrapped QGeoPositionInfoSource is
 * reparented to this object, and its position and error signals feed onPosition and fail. Start
 * and stop forward to it, after start picks positioning methods from the desired accuracy. Fixes
 * are stamped with the app clock, not with the position's own timestamp.
 */
#include "platform/location/QtPositionSource.h"

#ifdef COURIER_HAVE_POSITIONING

#include <QGeoPositionInfoSource>

#include "platform/clock/Clock.h"

namespace platform {

std::unique_ptr<QtPositionSource> QtPositionSource::createDefault() {
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    // With no default source on this platform, createLocationSource goes on to log that no source
    // exists.
    if (!source) return nullptr;
    return std::unique_ptr<QtPositionSource>(new QtPositionSource(source));
}

QtPositionSource::QtPositionSource(QGeoPositionInfoSource* source) : source_(source) {
    // Parenting ties the Qt source's lifetime to this object, so source_ is deleted with it.
    source_->setParent(this);
    connect(source_, &QGeoPositionInfoSource::positionUpdated, this, &QtPositionSource::onPosition);
    connect(source_, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) {
                fail(QStringLiteral("positioning error %1").arg(int(error)));
            });
}

QtPositionSource::~QtPositionSource() {
    // The base destructor does not call stop(), so a source that is still running is stopped here.
    if (isRunning()) source_->stopUpdates();
}

QString QtPositionSource::kind() const { return QStringLiteral("qt:") + source_->sourceName(); }

void QtPositionSource::startUpdates() {
    // Fine accuracy needs satellites; anything coarser may use any method.
    const LocationAccuracy accuracy = desiredAccuracy();
    source_->setPreferredPositioningMethods(
        accuracy == LocationAccuracy::Best || accuracy == LocationAccuracy::NearestTenMeters
            ? QGeoPositionInfoSource::SatellitePositioningMethods
            : QGeoPositionInfoSource::AllPositioningMethods);
    source_->startUpdates();
}

void QtPositionSource::stopUpdates() { source_->stopUpdates(); }

void QtPositionSource::onPosition(const QGeoPositionInfo& info) {
    if (!info.isValid()) return;
    LocationFix fix;
    fix.latitude = info.coordinate().latitude();
    fix.longitude = info.coordinate().longitude();
    fix.horizontalAccuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                 ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
                                 : -1;
    fix.timestampMs = Clock::shared().nowMs();
    deliver(fix);
}

}  // namespace platform

#endif
