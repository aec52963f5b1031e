#pragma once
// The home screen's two buttons: the circle button goes on duty and grabs the open offer;
// the second button goes off duty ("收工") and refuses the open offer ("拒绝").
//
// Circle button, in this order: the status checks ("跑客未认证", "跑客身份信息正在审核",
// "您已被解聘", "您已被注销"; the first two withdraw an offer that is being spoken), or the
// grab when an offer is open; then, when the circle reads "开始接单" and the status does
// not block, going on duty (the server's reply decides).
//
// The grab is chosen by the courier type and Singletonbrko::CmdAction: errand couriers
// grab the errand order ("ordernew") or the batch ("batchnew"), providers the job. The
// record grabbed is the one open when the courier tapped; on success it fills the
// current-task holder and the task screen is pushed.
//
// Beyond the plain button rules:
// - a grab is in flight until its reply, its failure or 15 s on the clock; a tap in
//   between sends nothing. A grab whose outcome is unknown (its answer lost, or given up
//   at its time limit) stays in flight while the courier's orders are read again: an
//   order the service gave him opens as on success, else the failure only stays logged.
//   A second success for the offer (as presented) whose task screen
//   is already open does not open a second one; the same order offered again does;
// - going off duty sends first and acts on the reply: "state" 0 withdraws an open offer
//   and then goes off duty; another state stays on duty and shows the reply's "msg"; a
//   network failure shows nothing. A second "收工" while the request is out (at most
//   15 s) sends nothing;
// - a grab or refusal reply that arrives after a newer offer was presented leaves that
//   newer offer's card, titles and speech alone;
// - ids in queries are percent-encoded.

#include <QJsonValue>
#include <QObject>

#include "core/ChangeReadBack.h"
#include "core/GrabReadBack.h"
#include "core/records/InBatchOrderDetailModel.h"
#include "core/records/InBusinessDetailModel.h"
#include "core/records/InOrderDetailModel.h"
#include "core/records/WorkState.h"
#include "dispatch/offers/HomeSurface.h"
#include "dispatch/offers/OfferAnnouncement.h"

class QAbstractButton;

namespace offers {

class OfferPresenter;

class DutyGrab : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kRequestLimitMs = 15000;

    DutyGrab(const HomeSurface* surface, OfferPresenter* presenter, QObject* parent = nullptr);

    // The circle button's action.
    void changeButton();
    // The second button's action; acts on the title of `sender`.
    void stopWorkClick(QAbstractButton* sender);

    // The duty body: work 1 (on duty) or 2 (off duty).
    void setModel1();
    void setModel2();
    WorkState stateModel;

    bool grabInFlight() const { return grabInFlight_; }
    // A change of duty is unanswered (or its outcome is being read).
    bool offDutyInFlight() const { return dutyGuard_.busy(); }

  private:
    struct Grabbed {
        OfferKind kind = OfferKind::Order;
        InOrderDetailModel order;
        InBatchOrderDetailModel batch;
        InBusinessDetailModel job;
        quint64 serial = 0;
        QString key() const;
        QString id() const;
    };

    void grab();
    void sendGrab(OfferKind kind);
    void grabReply(const Grabbed& grabbed, const QJsonValue& reply);
    // What a grab came to: won (its task screen opens), or refused with `refusal` shown.
    void grabOutcome(const Grabbed& grabbed, bool won, const QString& refusal);
    static grabs::Kind readBackKind(OfferKind kind);
    bool fillHoldersAndOpen(const Grabbed& grabbed);  // whether its task screen was opened
    void goOnDuty();
    void goOffDuty();
    // Sends work 1 (on) or 2 (off) through the one road of changes.
    void sendDuty(bool on);
    // What the home screen shows on and off duty.
    void showOnDuty();
    void showOffDuty();
    void refuse();
    void refusalReply(OfferKind kind, quint64 serial, const QJsonValue& reply);
    bool isCurrent(quint64 serial) const;

    const HomeSurface* surface_;
    OfferPresenter* presenter_;
    bool grabInFlight_ = false;
    quint64 grabGeneration_ = 0;
    changes::Guard dutyGuard_{QStringLiteral("duty")};
    QString openedTaskKey_;
};

}  // namespace offers
