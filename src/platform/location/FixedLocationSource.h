#pragma once
// A position that never moves, from the "position" setting ("lat,lon"): one fix soon
// after each start, through the clock.

#include "platform/location/LocationSource.h"

namespace platform {

class FixedLocationSource : public LocationSource {
    Q_OBJECT
  public:
    explicit FixedLocationSource(const LocationFix& fix, QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("fixed"); }

    // "34.7466,113.6253" (spaces allowed) as a fix; nothing when it is not two valid numbers.
    static std::optional<LocationFix> parsePosition(const QString& text);

  protected:
    void startUpdates() override;
    void stopUpdates() override;

  private:
    LocationFix fix_;
    quint64 generation_ = 0;
};

}  // namespace platform
