/*
 * Records each text and its parameters, first ending any speech still pending, then schedules that
 * speech's end on the shared clock. An error set by failNext() applies to that one speech only,
 * and stop() cancels the scheduled end so its callback never runs.
 */
#include "platform/speech/FakeSpeechBackend.h"

namespace platform {

void FakeSpeechBackend::speak(const QString& text, const QHash<QString, QString>& params,
                              Finished finished) {
    if (pending_) stop();
    spoken << text;
    parameters << params;
    const SpeechError result = failNext_;
    failNext_ = {};
    pendingClock_ = &Clock::shared();
    // Failures end at 0 ms; otherwise, e.g., 12 characters at 100 ms each end after 1200 ms.
    pending_ = pendingClock_->schedule(result.isError() ? 0 : durationMs(text),
                                       [this, result, done = std::move(finished)] {
                                           pending_ = 0;
                                           done(result);
                                       });
}

void FakeSpeechBackend::stop() {
    if (!pending_) return;
    ++stops;
    if (pendingClock_ == &Clock::shared()) pendingClock_->cancel(pending_);
    pending_ = 0;
}

FakeSpeechBackend& installFakeSpeechBackend(qint64 msPerCharacter) {
    auto fake = std::make_unique<FakeSpeechBackend>(msPerCharacter);
    FakeSpeechBackend& ref = *fake;
    SpeechSynthesizer::shared().setBackend(std::move(fake));
    return ref;
}

}  // namespace platform
