#pragma once
// The session cookie "JSESSIONID" and its copy under the user default "cookie".

#include <QString>

namespace SessionCookie {

inline const QString kName = QStringLiteral("JSESSIONID");
inline const QString kDefaultsKey = QStringLiteral("cookie");

// Copies the value of every "JSESSIONID" cookie of the shared store to the user default
// "cookie" (the last one wins); leaves "cookie" as it was when there is none.
// Returns whether a session cookie was found.
bool copyToDefaults();

// Rebuilds the session cookie for the API host from a saved value: a cookie for the
// running process only (no expiry), path "/".
void rebuild(const QString& value);

// The saved session value, null when none is saved.
QString saved();

}  // namespace SessionCookie
