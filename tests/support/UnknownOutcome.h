#pragma once
// What the tests of an unknown outcome script at the local service and look for on screen.

#include <QString>
#include <QWidget>

#include "ServiceTypes.h"
#include "core/RequestWatchdog.h"
#include "platform/ui/Label.h"
#include "platform/ui/WarningView.h"

namespace unknown_outcome {

// A change the service carries out whose answer is then lost, or (not `lost`) held past the
// app's time limit (the service's stop ends the wait).
inline service::ScriptedReply carriedOut(bool lost) {
    service::ScriptedReply reply;
    reply.carryOut = true;
    reply.loseAnswer = lost;
    reply.delayMs = lost ? 0 : 10 * 60 * 1000;
    return reply;
}

// The state read again: the service's own answer, held until released, so that a test can try
// the action meanwhile.
inline service::ScriptedReply heldReadBack() {
    service::ScriptedReply reply;
    reply.carryOut = true;
    reply.held = true;
    return reply;
}

// Whether any warning view in `window` shows the request watchdog's time-out text.
inline bool timeOutTextShown(const QWidget* window) {
    for (auto* warning : window->findChildren<platform::ui::WarningView*>())
        if (warning->label()->text() == QString::fromUtf8(RequestWatchdog::kTimeOutText))
            return true;
    return false;
}

}  // namespace unknown_outcome
