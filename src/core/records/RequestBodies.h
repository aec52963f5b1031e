#pragma once
// The request bodies that are built from records, filled the way each request sends them.
// Turn them into JSON with platform::Mapper::toJson.

#include "core/records/LocationModel.h"
#include "core/records/RegisterModel.h"

#include <QString>

namespace RequestBodies {

// Sign-in by SMS code: dev 0, mode 1, the typed code, the empty session id (present), and
// the stored city code, left out of the body when there is none (null text).
RegisterModel smsSignIn(const QString& phone, const QString& code, const QString& cityCode,
                        double longitude, double latitude);

// Automatic sign-in with the saved session: dev 1, mode 2, no code, city code "0371".
RegisterModel automaticSignIn(const QString& phone, const QString& sessionId, double longitude,
                              double latitude);

// Position report: city code "0371", map type 1.
LocationModel positionReport(double longitude, double latitude);

}  // namespace RequestBodies
