/*
 * Keeps at most one utility, in a heap-held slot that is never destroyed. createUtility() replaces
 * it, getUtility() reads it and resetForTests() empties it.
 */
#include "platform/speech/SpeechUtility.h"

#include <QStringList>
#include <memory>

#include "platform/log/Log.h"

namespace platform {

namespace {
std::unique_ptr<SpeechUtility>& current() {
    static std::unique_ptr<SpeechUtility>& utility = *new std::unique_ptr<SpeechUtility>;
    return utility;
}
}  // namespace

SpeechUtility* SpeechUtility::createUtility(const QString& params) {
    auto utility = std::make_unique<SpeechUtility>();
    utility->params_ = params;
    for (const QString& pair : params.split(',', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf('=');
        // Key and value are trimmed, and a pair with nothing before "=" is ignored. The last appid
        // wins: "appid=abc, x=1" gives "abc".
        if (eq > 0 && pair.left(eq).trimmed() == QLatin1String("appid"))
            utility->appId_ = pair.mid(eq + 1).trimmed();
    }
    Log::line(utility->appId_.isEmpty() ? QStringLiteral("speech: utility made without an app id")
                                        : QStringLiteral("speech: utility made"));
    current() = std::move(utility);
    return current().get();
}

SpeechUtility* SpeechUtility::getUtility() { return current().get(); }

void SpeechUtility::resetForTests() { current().reset(); }

}  // namespace platform
