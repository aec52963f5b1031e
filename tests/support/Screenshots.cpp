/*
 * Resolves the folder the screenshot tests write pictures to, and checks that saved pictures have
 * the phone window's proportions. dir() takes the folder from COURIER_SHOTS_DIR, or else from a
 * temporary folder that lasts as long as the process, and creates it. path() builds on dir().
 * arePhoneShots() loads each file in turn and stops at the first one at fault.
 */
#include "Screenshots.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace testshots {

QString dir(const QString& sub) {
    // Made on first use; removed when the program exits.
    static QTemporaryDir scratch;
    QString base = qEnvironmentVariable("COURIER_SHOTS_DIR");
    // An unset variable and one set to an empty string both fall back to the temporary folder.
    if (base.isEmpty()) base = scratch.path();
    const QString folder = sub.isEmpty() ? base : QDir(base).filePath(sub);
    QDir().mkpath(folder);
    return folder;
}

QString path(const QString& name) { return QDir(dir()).filePath(name); }

bool arePhoneShots(const QStringList& files, QString* why) {
    for (const QString& file : files) {
        const QImage shot(file);
        QString fault;
        // The shape check cross-multiplies in 64 bits, so any device pixel ratio passes: 750 x
        // 1334 gives 750*667 = 500250 = 1334*375, while 750 x 1333 fails.
        if (shot.isNull())
            fault = QStringLiteral("not a picture");
        else if (qint64(shot.width()) * 667 != qint64(shot.height()) * 375)
            fault = QStringLiteral("%1 x %2 pixels").arg(shot.width()).arg(shot.height());
        if (fault.isEmpty()) continue;
        if (why) *why = file + QStringLiteral(": ") + fault;
        return false;
    }
    return true;
}

}  // namespace testshots
