#pragma once
// A source that a test or a drive script moves by hand: push() delivers a fix at once
// (through the distance filter) while the source runs.

#include "platform/location/LocationSource.h"

namespace platform {

class ScriptedLocationSource : public LocationSource {
    Q_OBJECT
  public:
    using LocationSource::LocationSource;
    QString kind() const override { return QStringLiteral("scripted"); }

    void push(const LocationFix& fix) { deliver(fix); }
    void push(double latitude, double longitude, double accuracy = 5);
    void pushError(const QString& message) { fail(message); }

    int startCount() const { return starts_; }

  protected:
    void startUpdates() override { ++starts_; }
    void stopUpdates() override {}

  private:
    int starts_ = 0;
};

}  // namespace platform
