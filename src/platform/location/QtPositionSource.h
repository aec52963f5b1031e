#pragma once
// The platform's own positioning (Qt Positioning's default source, e.g. GeoClue on a
// Linux desktop). Built only where Qt Positioning is available.

#ifdef COURIER_HAVE_POSITIONING

#include <memory>

#include "platform/location/LocationSource.h"

class QGeoPositionInfo;
class QGeoPositionInfoSource;

namespace platform {

class QtPositionSource : public LocationSource {
    Q_OBJECT
  public:
    // Nothing when the platform has no positioning plugin.
    static std::unique_ptr<QtPositionSource> createDefault();
    ~QtPositionSource() override;
    QString kind() const override;

  protected:
    void startUpdates() override;
    void stopUpdates() override;

  private:
    explicit QtPositionSource(QGeoPositionInfoSource* source);
    void onPosition(const QGeoPositionInfo& info);
    QGeoPositionInfoSource* source_;
};

}  // namespace platform

#endif
