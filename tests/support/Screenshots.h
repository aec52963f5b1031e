#pragma once
// Where the screenshot tests write their pictures, and checks of what a picture is.
// Screenshot tests always run: their drive scripts and checks assert what each page shows;
// the pictures go to COURIER_SHOTS_DIR when it names a folder (for a person to look at),
// else to a temporary folder of the test program that is removed when it exits.

#include <QString>
#include <QStringList>

namespace testshots {

// The folder (made if missing), with `sub` below it when given.
QString dir(const QString& sub = QString());
// The path of `name` in dir().
QString path(const QString& name);
// Whether every file is a PNG of the phone window's shape (375 x 667 points at any
// device pixel ratio); names the first one that is not in `why`.
bool arePhoneShots(const QStringList& files, QString* why = nullptr);

}  // namespace testshots
