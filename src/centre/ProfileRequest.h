#pragma once
// The profile of the signed-in courier as the profile and balance pages ask for it.

#include <QJsonValue>
#include <QString>
#include <functional>

#include "core/records/GetPostmanDetailsModel.h"

class RequestScreen;
namespace platform {
class RequestManager;
}

namespace centre {

// GET "/profile" for `screen`: the progress and the watchdog end with the answer and the
// session cookie is kept; a refusal shows its message and leaves the page as it is; `show`
// gets the record (and the reply) only when the reply carries a courier. Nothing happens
// once the screen is gone. `logName` names the page in the log.
// A read-back (`readBack`) leaves the watchdog to the request it follows, whose warning stays
// due, and runs `ended` once the request has ended, answered or not.
struct ProfileReadBack {
    bool readBack = false;
    std::function<void()> ended;
};
void requestProfile(RequestScreen* screen, platform::RequestManager* manager,
                    const QString& logName,
                    std::function<void(GetPostmanDetailsModel, const QJsonValue& reply)> show,
                    ProfileReadBack readBack = {});

}  // namespace centre
