/*
 * Speech requests go through startSpeaking() to the backend, and each end the backend reports
 * comes back through finished(), which hands it to the delegate at most once. A counter numbers
 * each speech; stopping or replacing one bumps it, so callbacks still arriving for an older number
 * are dropped. An end that a backend reports from inside speak() is deferred to the clock, so the
 * delegate is never called from within startSpeaking().
 */
#include "platform/speech/SpeechSynthesizer.h"

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/speech/SpeechBackend.h"

namespace platform {

SpeechSynthesizer& SpeechSynthesizer::shared() {
    // Made on first use and never deleted, so its destructor never runs.
    static SpeechSynthesizer& synthesizer = *new SpeechSynthesizer;
    return synthesizer;
}

SpeechSynthesizer::SpeechSynthesizer() = default;
SpeechSynthesizer::~SpeechSynthesizer() = default;

void SpeechSynthesizer::setDelegate(SpeechSynthesizerDelegate* delegate) {
    delegate_ = delegate;
    delegateObject_ = dynamic_cast<QObject*>(delegate);
    // Remembers whether a QObject was given, so delegate() can tell one since destroyed (nullptr)
    // from a plain delegate.
    delegateIsObject_ = !delegateObject_.isNull();
}

SpeechSynthesizerDelegate* SpeechSynthesizer::delegate() const {
    if (delegateIsObject_ && delegateObject_.isNull()) return nullptr;
    return delegate_;
}

bool SpeechSynthesizer::setParameter(const QString& value, const QString& key) {
    parameters_.insert(key, value);
    return true;
}

QString SpeechSynthesizer::parameter(const QString& key) const { return parameters_.value(key); }

SpeechBackend& SpeechSynthesizer::backend() {
    // Built lazily, so after setBackend(nullptr) the next use makes a fresh EspeakBackend.
    if (!backend_) backend_ = std::make_unique<EspeakBackend>();
    return *backend_;
}

void SpeechSynthesizer::setBackend(std::unique_ptr<SpeechBackend> backend) {
    stopSpeaking();
    backend_ = std::move(backend);
}

void SpeechSynthesizer::startSpeaking(const QString& text) {
    if (speaking_) backend().stop();  // replaced: the cut-off speech gets no callback
    const quint64 utterance = ++utterance_;
    speaking_ = true;
    text_ = text;
    Clock::shared().schedule(0, [this, utterance] {
        // Skipped when this speech was replaced or stopped before the clock ran it.
        if (utterance != utterance_ || !speaking_) return;
        if (auto* d = delegate()) d->onSpeakBegin();
    });
    inStart_ = true;
    // Whitespace-only text never reaches the backend; it ends with EmptyText through the clock,
    // after onSpeakBegin has been scheduled.
    if (text.trimmed().isEmpty()) {
        Clock::shared().schedule(0, [this, utterance] {
            finished(utterance, {SpeechError::EmptyText, QStringLiteral("nothing to speak")});
        });
    } else {
        backend().speak(text, parameters_, [this, utterance](const SpeechError& error) {
            finished(utterance, error);
        });
    }
    inStart_ = false;
}

void SpeechSynthesizer::stopSpeaking() {
    if (!speaking_) return;
    backend().stop();
    ++utterance_;  // whatever the backend still reports belongs to no speech now
    speaking_ = false;
}

void SpeechSynthesizer::finished(quint64 utterance, const SpeechError& error) {
    if (inStart_) {
        // A backend that ends at once: keep the promise that the end comes later.
        Clock::shared().schedule(0, [this, utterance, error] { finished(utterance, error); });
        return;
    }
    if (utterance != utterance_ || !speaking_) return;
    // Cleared before the delegate runs, so onCompleted may start the next speech.
    speaking_ = false;
    if (error.isError())
        Log::line(QStringLiteral("speech: ended with error %1: %2")
                      .arg(QString::number(error.code), error.description));
    if (auto* d = delegate()) d->onCompleted(error);
}

void SpeechSynthesizer::resetForTests() {
    stopSpeaking();
    setDelegate(nullptr);
    parameters_.clear();
    backend_.reset();
    text_.clear();
}

}  // namespace platform
