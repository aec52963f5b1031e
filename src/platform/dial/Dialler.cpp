#include "platform/dial/Dialler.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "platform/log/Log.h"

namespace platform {

namespace {

struct DiallerState {
    QStringList dialled;
    bool recordOnly = false;
};

DiallerState& state() {
    static DiallerState s;
    return s;
}

bool windowedRun() {
    // Record-only wins over any platform; an empty, offscreen or minimal platform name also counts
    // as not windowed.
    if (state().recordOnly) return false;
    const QString platformName = QGuiApplication::platformName();
    return !platformName.isEmpty() && platformName != QLatin1String("offscreen") &&
           platformName != QLatin1String("minimal");
}

}  // namespace

bool Dialler::isDiallable(const QString& number) {
    if (number.isEmpty()) return false;
    for (QChar c : number) {
        const bool phoneCharacter = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                                    c == QLatin1Char('+') || c == QLatin1Char('*') ||
                                    c == QLatin1Char('#') || c == QLatin1Char('-');
        if (!phoneCharacter) return false;
    }
    return true;
}

bool Dialler::openUrl(const QString& address) {
    QString number;
    if (address.startsWith(QLatin1String(kScheme), Qt::CaseInsensitive))
        number = address.mid(int(qstrlen(kScheme)));
    else if (address.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        number = address.mid(4);
    else {
        Log::line(QStringLiteral("dial: refused an address that is not a phone call"));
        return false;
    }
    // The literal "(null)" counts as no number.
    if (number.isEmpty() || number == QLatin1String("(null)")) {
        Log::line(QStringLiteral("dial: no number to dial"));
        return false;
    }
    if (!isDiallable(number)) {
        Log::line(QStringLiteral(
            "dial: refused a number with characters other than digits, +, *, # and -"));
        return false;
    }
    const QString dialledAddress = QLatin1String(kScheme) + number;
    state().dialled << dialledAddress;
    if (windowedRun()) {
        const bool handed = QDesktopServices::openUrl(QUrl(QStringLiteral("tel:") + number));
        // The log says a number was dialled, never which.
        Log::line(QStringLiteral("dial: a number of %1 characters %2")
                      .arg(number.size())
                      .arg(handed ? QStringLiteral("handed to the desktop")
                                  : QStringLiteral("not taken by the desktop")));
    } else {
        Log::line(QStringLiteral("dial: a number of %1 characters (recorded)").arg(number.size()));
    }
    return true;
}

bool Dialler::dial(const QString& number) {
    // An empty number is logged here and never reaches openUrl.
    if (number.isEmpty()) {
        Log::line(QStringLiteral("dial: no number to dial"));
        return false;
    }
    return openUrl(QLatin1String(kScheme) + number);
}

QStringList Dialler::dialled() { return state().dialled; }

void Dialler::setRecordOnly(bool recordOnly) { state().recordOnly = recordOnly; }

// Also clears record-only, back to false.
void Dialler::resetForTests() { state() = DiallerState(); }

}  // namespace platform
