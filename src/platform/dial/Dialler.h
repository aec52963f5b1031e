#pragma once
// The phone's dialler. A screen hands it a "tel://<number>" address (or just the number)
// and the dialler offers the call.
//
// Only phone characters get through: digits, "+", "*", "#" and "-". An address with any
// other character (a space, a letter, a "/", a "?") is refused and the refusal logged,
// so text from an order can never open anything but a call. An absent or empty number
// dials nothing and is logged.
//
// Where the call goes: in a windowed run the address is handed to the desktop
// (QDesktopServices, "tel:<number>"); under the offscreen platform (tests, drive scripts,
// the tour) nothing leaves the process. Every accepted address is recorded either way, so
// tests and drive scripts can see what was dialled.
//
//   platform::Dialler::openUrl(QString::asprintf("tel://%s", qUtf8Printable(phone)));
//   platform::Dialler::dial(phone);                  // the same
//   platform::Dialler::dialled();                    // ["tel://13800000000", ...]

#include <QString>
#include <QStringList>

namespace platform {

class Dialler {
  public:
    static inline const char* kScheme = "tel://";

    // Dials the number of a "tel://" address ("tel:" alone is accepted too). Returns true
    // when the call was offered (recorded, and handed to the desktop in a windowed run).
    static bool openUrl(const QString& address);
    // Dials `number` (the address "tel://" + number).
    static bool dial(const QString& number);

    // True for a non-empty number of digits, "+", "*", "#" and "-" only.
    static bool isDiallable(const QString& number);

    // The addresses dialled so far ("tel://..."), oldest first.
    static QStringList dialled();
    // Records only, even in a windowed run (the drive scripts and tests set it).
    static void setRecordOnly(bool recordOnly);
    static void resetForTests();
};

}  // namespace platform
