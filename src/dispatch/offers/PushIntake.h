#pragma once
// The intake of push messages on one home screen, by both paths:
// - remote notifications ("content_type", record under "data"), which the application
//   delegate hands to the home screen it keeps (addNSNotification);
// - the push client's custom messages ("content_type", record under "extras"), which
//   every live home screen observes (networkDidReceiveMessage).
//
// While an offer is open (the circle reads neither "听单中" nor "开始接单") a remote
// notification is dropped whole, and a custom message is dropped only when it is an
// offer: status messages still act. Neither changes Singletonbrko::CmdAction then;
// otherwise every message taken stores its content type there, whatever it is.
//
// A home screen that is not the newest one alive (HomeSurface::acting) takes no message on
// either path: the newest one does.
//
// With no courier signed in (CourierSession: the sign-in screen shown, a saved session the
// service called expired), and on a screen whose session has ended (HomeSurface::
// sessionEnded), every message is dropped on both paths: no offer, job status or review is
// shown, spoken or acted on for no one. A message of any kind whose record names a courier
// ("postman" of an order, "postmanId" of a batch or a job) other than the one signed in
// (CourierTraces::signedInCourier) is dropped on both paths and logged by its kind; a new
// order's offer names no courier yet, so only the sign-out's new registration id keeps a
// former courier's offers away.
//
// Offers go to the presenter; status messages become the notifications "pass",
// "orderCancel", "businessConfirm", "businessChange", "businessFinish", the failed-review
// display, or system sound 1000. The four job statuses carry the id of the record's job
// (user info "businessId") when it has one. An offer whose record is not a JSON object is
// logged and not shown; its content type is still stored.

#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include "dispatch/offers/HomeSurface.h"
#include "dispatch/offers/OfferAnnouncement.h"

namespace platform {
struct Notification;
}

namespace offers {

class OfferPresenter;

class PushIntake : public QObject {
    Q_OBJECT
  public:
    PushIntake(const HomeSurface* surface, OfferPresenter* presenter, QObject* parent = nullptr);

    // The remote-notification path.
    void addNSNotification(const QVariantMap& payload);
    // The custom-message path (the push client's did-receive-message notification).
    void networkDidReceiveMessage(const platform::Notification& notification);

    // Both paths end here.
    void take(PushPath path, const QVariant& contentType, const QVariant& record);

  private:
    void act(const QString& contentType, const QVariant& record, PushPath path);

    const HomeSurface* surface_;
    OfferPresenter* presenter_;
};

}  // namespace offers
