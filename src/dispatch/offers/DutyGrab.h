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
// Beyond the plain button rules, every change here (the grab, going on or off duty, the
// refusal) goes through changes::send: its guard (a second tap while it is unanswered sends
// nothing), its overlay, its watchdog and its refusal's "msg":
// - a grab ends by its reply, its failure or 15 s on the clock. A grab whose outcome is
//   unknown (its answer lost, or given up at its time limit) stays guarded while the
//   courier's orders are read again: an order the service gave him opens as on success; not
//   his, the offer stays open; unread, the screen says it cannot tell (grabs::kUnknownText)
//   and the next tap reads again before any grab is sent. A second success for the offer (as
//   presented) whose task screen is already open does not open a second one; the same order
//   offered again does;
// - a change of duty acts on the reply: "state" 0 goes on or off duty (an open offer is
//   withdrawn first); another state stays and shows the reply's "msg". Its outcome unknown,
//   the profile is read and the buttons show the duty the service holds;
// - a refusal takes the offer's card away whatever its outcome: the courier turned it down;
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

    // A grab is unanswered (or its outcome is being read).
    bool grabInFlight() const { return grabGuard_.busy(); }
    // A change of this screen's offers or duty is unanswered: the screen's watchdog is the
    // change's meanwhile.
    bool changeInFlight() const {
        return grabGuard_.busy() || dutyGuard_.busy() || refusalGuard_.busy();
    }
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
    // What a grab came to: won (its task screen opens), or refused (its text already said).
    void grabOutcome(const Grabbed& grabbed, bool won);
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
    bool isCurrent(quint64 serial) const;

    const HomeSurface* surface_;
    OfferPresenter* presenter_;
    changes::Guard grabGuard_{QStringLiteral("grab")};
    changes::Guard dutyGuard_{QStringLiteral("duty")};
    changes::Guard refusalGuard_{QStringLiteral("refusal")};
    QString openedTaskKey_;
};

}  // namespace offers
