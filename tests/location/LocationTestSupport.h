#pragma once
// Shared pieces of the location tests: points a given distance away (computed with
// GeographicLib directly), and a fixture whose location sources are scripted.

#include <GeographicLib/Geodesic.hpp>

#include <QList>
#include <QPointer>

#include "core/LocationHelper.h"
#include "platform/location/ScriptedLocationSource.h"
#include "support/AppTestEnv.h"

struct Point {
    double lat;
    double lon;
};

// The point `metres` away from `from` towards `azimuth` degrees (0 north, 90 east).
inline Point moved(Point from, double metres, double azimuth = 0) {
    Point to{};
    GeographicLib::Geodesic::WGS84().Direct(from.lat, from.lon, azimuth, metres, to.lat, to.lon);
    return to;
}

inline const Point kZhengzhou{34.7466, 113.6253};
inline const Point kBeijing{39.9042, 116.4074};
inline const Point kShanghai{31.2304, 121.4737};

// Every location source the helper creates is a scripted one the test can push to.
class ScriptedLocationTest : public AppTestEnv {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        LocationHelper::resetForTests();
        platform::setLocationSourceFactoryForTests([this] {
            auto source = std::make_unique<platform::ScriptedLocationSource>();
            sources.append(source.get());
            return source;
        });
    }
    void TearDown() override {
        LocationHelper::resetForTests();
        platform::setLocationSourceFactoryForTests({});
        AppTestEnv::TearDown();
    }
    // The source the helper runs now.
    platform::ScriptedLocationSource* current() const {
        return qobject_cast<platform::ScriptedLocationSource*>(
            LocationHelper::manager().locationService());
    }

    QList<QPointer<platform::ScriptedLocationSource>> sources;
};
