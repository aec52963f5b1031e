/*
 * Shows a pushed offer on one home screen: presentOffer decodes and composes it, keeps the record,
 * fills and shows the card and speaks the announcement. The end of speech starts the countdown,
 * whose ticks write the seconds into the circle until zero returns the screen to listening. `mark`
 * and the circle title together decide whether a later speech end, foreground return or drop still
 * concerns the open offer.
 */
#include "dispatch/offers/OfferPresenter.h"

#include "core/CourierSession.h"
#include "core/PostmanImformationHelper.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/speech/SpeechSynthesizer.h"

namespace offers {

namespace {

// A function-local static, so every presenter and both static accessors read and write the same
// string, created on first use.
QString& announcementStore() {
    static QString text;
    return text;
}

}  // namespace

QString OfferPresenter::lastOfferAnnouncement() { return announcementStore(); }
void OfferPresenter::setLastOfferAnnouncement(const QString& text) { announcementStore() = text; }

OfferPresenter::OfferPresenter(const HomeSurface* surface, QObject* parent)
    : QObject(parent), surface_(surface), countdown_(this) {
    // The count passed to the tick is ignored; countDownYUYINHome reads it back from the
    // countdown.
    countdown_.onTick = [this](qint64) { countDownYUYINHome(); };
}

void OfferPresenter::loadSpeechSynthesizer(platform::SpeechSynthesizerDelegate* homeScreen) {
    using namespace platform;
    SpeechSynthesizer& speechSynthesizer = SpeechSynthesizer::shared();
    speechSynthesizer.setDelegate(homeScreen);
    speechSynthesizer.setParameter(QStringLiteral("50"), SpeechKey::Speed);
    speechSynthesizer.setParameter(QStringLiteral("100"), SpeechKey::Volume);
    speechSynthesizer.setParameter(QStringLiteral("xiaoyan"), SpeechKey::VoiceName);
    speechSynthesizer.setParameter(QStringLiteral("8000"), SpeechKey::SampleRate);
    speechSynthesizer.setParameter(QStringLiteral("tts.pcm"), SpeechKey::AudioPath);
}

bool OfferPresenter::presentOffer(OfferKind kind, const QJsonObject& record, PushPath path) {
    // A professionId of 1 is handed to the composers as the full-time flag.
    const bool fullTime = PostmanImformationHelper::manager().professionId == 1;
    OfferContent content;
    // Decoded into locals first, so an offer rejected below leaves the kept last offers unchanged.
    InOrderDetailModel newOrder;
    InBatchOrderDetailModel newBatch;
    QList<InOrderDetailModel> newMembers;
    InBusinessDetailModel newJob;
    switch (kind) {
        case OfferKind::Order:
            newOrder = platform::Mapper::toRecord<InOrderDetailModel>(record);
            content = composeOrder(newOrder, fullTime);
            if (!content.presentable) {
                platform::Log::line(
                    QStringLiteral("offer ordernew %1 of type %2 cannot be shown; ignored")
                        .arg(platform::Log::shownField(QStringLiteral("id"), newOrder.ID),
                             QString::number(newOrder.type)));
                return false;
            }
            break;
        case OfferKind::Batch:
            newBatch = platform::Mapper::toRecord<InBatchOrderDetailModel>(record);
            newMembers = platform::Mapper::toRecords<InOrderDetailModel>(newBatch.orders);
            content = composeBatch(newBatch, newMembers, path, fullTime);
            if (!content.presentable) {
                platform::Log::line(
                    QStringLiteral("offer batchnew %1 of type %2 cannot be shown; ignored")
                        .arg(platform::Log::shownField(QStringLiteral("id"), newBatch.ID),
                             QString::number(newBatch.type)));
                return false;
            }
            break;
        case OfferKind::Business:
            newJob = platform::Mapper::toRecord<InBusinessDetailModel>(record);
            // A job has no presentable check, so it always goes on to be shown.
            content = composeBusiness(newJob, path);
            break;
    }

    // A countdown left from an earlier offer must not tick over this one.
    countdown_.stop();
    surface_->setCircleTitle(kTitleGrab);
    surface_->setSecondTitle(kTitleRefuse);
    // Records are stored only after the content passed its check and the old countdown stopped.
    switch (kind) {
        case OfferKind::Order:
            order = newOrder;
            break;
        case OfferKind::Batch:
            batchOrderDetailModel = newBatch;
            BtachOrdersAry = newMembers;
            break;
        case OfferKind::Business:
            businessDatailModel = newJob;
            break;
    }
    // The card is filled before it is shown, and the announcement is saved before speaking so a
    // later foreground return can repeat it.
    if (surface_->listSuceessView) surface_->listSuceessView->apply(content);
    setLastOfferAnnouncement(content.announcement);
    platform::SpeechSynthesizer::shared().startSpeaking(content.announcement);
    if (surface_->listSuceessView) surface_->listSuceessView->showCard();
    // Reset to untouched, so the coming end of speech starts the countdown.
    mark = 0;
    ++offerSerial_;
    return true;
}

void OfferPresenter::speechDidEnd() {
    // Only the first speech end starts the countdown: after one tick the circle reads a number
    // such as "5", so a later speech end no longer matches kTitleGrab.
    if (surface_->circleTitle() == kTitleGrab && mark == 0) countdown_.start();
}

void OfferPresenter::countDownYUYINHome() {
    const qint64 left = countdown_.secondsCountDownYUYIN();
    // From a start of 6 the ticks show 5, 4, 3, 2 and 1; the sixth tick reads 0 and the offer
    // lapses.
    if (left > 0) {
        surface_->setCircleTitle(QString::asprintf("%lld", static_cast<long long>(left)));
        return;
    }
    // The offer lapses.
    backToListening();
}

void OfferPresenter::backToListening() {
    surface_->hideCard();
    countdown_.stop();
    // A surface without a courierState function counts as state 0 and gets the start title.
    const double state = surface_->courierState ? surface_->courierState() : 0.0;
    if (state == 0) {
        surface_->setCircleTitle(kTitleStart);
    } else {
        surface_->setCircleTitle(kTitleListening);
        surface_->setSecondTitle(kTitleStopWork);
    }
}

void OfferPresenter::notificationSpeechSynthesizer() {
    // Each check returns quietly, and nothing here touches the countdown or mark.
    if (!surface_->acting() || mark != 0) return;
    // The last announcement speaks a customer's address: for the signed-in courier only.
    if (!CourierSession::shared().isSignedIn() || surface_->sessionEnded) return;
    if (!surface_->listSuceessView || !surface_->listSuceessView->isCardFullyShown()) return;
    platform::SpeechSynthesizer::shared().startSpeaking(lastOfferAnnouncement());
}

void OfferPresenter::dropOffer() {
    // There is nothing to end when neither the card nor an open offer is shown, and mark is then
    // left as it was.
    if (!surface_->cardShown() && !surface_->offerOpen()) return;
    platform::Log::line(QStringLiteral("offer dropped: a newer home screen takes the pushes"));
    mark = 1;
    backToListening();
}

void OfferPresenter::withdrawOffer() {
    // mark is set to 1 first, so a speech end that follows stopSpeaking cannot restart the
    // countdown.
    mark = 1;
    countdown_.stop();
    platform::SpeechSynthesizer::shared().stopSpeaking();
    surface_->hideCard();
    surface_->setCircleTitle(kTitleStart);
}

}  // namespace offers
