/*
 * Fetches the signed-in courier's profile for a page and routes the answer. A success carrying a
 * courier goes to the caller's `show`, a refusal goes to the page's warning, and a network failure
 * goes to the page's error handling. The screen is held through a QPointer, so an answer that
 * arrives after the page is gone does nothing beyond the failure log.
 */
#include "centre/ProfileRequest.h"

#include <QPointer>

#include "core/Endpoints.h"
#include "core/RequestScreen.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"

namespace centre {

void requestProfile(RequestScreen* screen, platform::RequestManager* manager,
                    const QString& logName,
                    std::function<void(GetPostmanDetailsModel, const QJsonValue& reply)> show,
                    ProfileReadBack readBack) {
    QPointer<RequestScreen> self(screen);
    manager->GET(
        api::profile(Singletonbrko::shareSingletonbrko().Id),
        [self, logName, show, readBack](const QJsonValue& reply) {
            if (!self) return;
            // `ended` runs before the reply is judged, so it also runs when the reply is a refusal
            // or carries no courier.
            if (readBack.ended) readBack.ended();
            self->hideProgress();
            // A read-back leaves the watchdog to the request it follows; stopping it here would
            // drop that request's pending warning.
            if (!readBack.readBack) self->stopWatchdog();
            SessionCookie::copyToDefaults();
            if (!RequestScreen::isSuccess(reply)) {
                // An expired session or another refusal: what the page shows stays.
                self->showWarning(RequestScreen::messageOf(reply));
                return;
            }
            auto model = platform::Mapper::toRecord<GetPostmanDetailsModel>(reply);
            // A success without a courier is only logged: `show` is not called and the page keeps
            // what it shows.
            if (!model.postman) {
                platform::Log::line(QStringLiteral("%1: 回复中没有跑客资料").arg(logName));
                return;
            }
            show(std::move(model), reply);
        },
        [self, logName, readBack](const platform::NetError& error) {
            // Logged before the screen check, so a failure is recorded even after the page has
            // closed.
            platform::Log::line(QStringLiteral("%1: %2").arg(logName, error.text));
            if (!self) return;
            self->requestFailed(error);
            SessionCookie::copyToDefaults();
            if (readBack.ended) readBack.ended();
        });
}

}  // namespace centre
