#pragma once
// Presents a pushed offer on one home screen: keeps the last offer of each kind, fills
// the card, composes the announcement (kept process-wide in lastOfferAnnouncement) and
// speaks it through the one shared synthesizer, runs the 6 s countdown that starts when
// the speech ends with the offer still untouched, lets the offer lapse, and speaks the
// last announcement again when the application comes back while the card is shown.
//
// `mark` is 0 while the open offer has not been acted on and 1 once the courier grabbed
// or refused it (or it was withdrawn); only the end of speech reads it.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "core/records/InBatchOrderDetailModel.h"
#include "core/records/InBusinessDetailModel.h"
#include "core/records/InOrderDetailModel.h"
#include "dispatch/offers/HomeSurface.h"
#include "dispatch/offers/OfferAnnouncement.h"
#include "dispatch/offers/OfferCountdown.h"

namespace platform {
class SpeechSynthesizerDelegate;
}

namespace offers {

class OfferPresenter : public QObject {
    Q_OBJECT
  public:
    OfferPresenter(const HomeSurface* surface, QObject* parent = nullptr);

    // Sets the shared synthesizer up for a home screen that has just loaded: the screen
    // becomes its delegate and the kit's parameters are set in their order.
    static void loadSpeechSynthesizer(platform::SpeechSynthesizerDelegate* homeScreen);

    // Shows and announces an offer that passed the intake's gate. An order or batch whose
    // type the card cannot show is logged and changes nothing (returns false).
    bool presentOffer(OfferKind kind, const QJsonObject& record, PushPath path);

    // The synthesizer's end of speech (also after a failure): starts the countdown when
    // the circle still reads "抢单" and the offer is untouched.
    void speechDidEnd();
    // One countdown tick: the circle shows the seconds left; at 0 the offer lapses.
    void countDownYUYINHome();
    void stopCountdown() { countdown_.stop(); }
    // Return to the foreground: the last announcement again while the card shows an
    // untouched offer on the home screen that acts on pushes, to a signed-in courier.
    void notificationSpeechSynthesizer();
    // A blocked courier's tap while the offer is spoken: the offer is taken back.
    void withdrawOffer();
    // A newer home screen took over: an offer open here ends without a word (the speech
    // may be the newer screen's), and the buttons go back to what the courier's state says.
    void dropOffer();
    // The card shows an offer the courier has not acted on yet: the circle may read "抢单".
    bool offerShown() const { return surface_->cardShown() && mark == 0; }

    OfferCountdown& countdown() { return countdown_; }
    // Changes with every offer presented: a reply that belongs to an earlier offer can tell.
    quint64 offerSerial() const { return offerSerial_; }

    // The last offer of each kind, kept after the offer ends.
    InOrderDetailModel order;
    InBatchOrderDetailModel batchOrderDetailModel;
    QList<InOrderDetailModel> BtachOrdersAry;
    InBusinessDetailModel businessDatailModel;
    int mark = 0;

    // The announcement last composed by any home screen, for the whole process.
    static QString lastOfferAnnouncement();
    static void setLastOfferAnnouncement(const QString& text);

  private:
    // Hides the card and ends the countdown; the circle reads "开始接单" for a courier of
    // state 0, else "听单中" with "收工" beside it.
    void backToListening();

    const HomeSurface* surface_;
    OfferCountdown countdown_;
    quint64 offerSerial_ = 0;
};

}  // namespace offers
