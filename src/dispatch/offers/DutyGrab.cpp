/*
 * Turns taps on the home screen's two buttons into server changes: a grab of the open offer, going
 * on or off duty, or refusing the offer. Each change is built as a changes::Send (request,
 * read-back check, texts) and handed to changes::send with its own guard, and its ending callback
 * decides what the home surface shows. A grab copies the presenter's open records and offer serial
 * at tap time, and comparing that serial with the presenter's current one later tells whether a
 * reply still concerns the offer on screen. Shared state is the presenter's mark and countdown,
 * stateModel for duty bodies, and openedTaskKey_ for task screens already opened.
 */
#include "dispatch/offers/DutyGrab.h"

#include <QAbstractButton>
#include <QJsonObject>

#include "core/BusinessOrderDetailHelper.h"
#include "core/ChangeList.h"
#include "core/Endpoints.h"
#include "core/GrabReadBack.h"
#include "core/OrderDetailHelper.h"
#include "core/RequestScreen.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "dispatch/offers/OfferPresenter.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

namespace offers {

namespace {

const QString kOnDutySpeech = QStringLiteral("开工成功,可以接单了");
const QString kOffDutySpeech = QStringLiteral("收工成功, 可以休息了");

platform::SpeechSynthesizer& speech() { return platform::SpeechSynthesizer::shared(); }

// The grab title, or any of the digit titles 5 down to 1, counts as an open offer that a tap
// grabs.
bool isGrabTitle(const QString& title) {
    static const QStringList titles{kTitleGrab,          QStringLiteral("5"), QStringLiteral("4"),
                                    QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
    return titles.contains(title);
}

}  // namespace

// One offer as presented: the same order offered again later is another offer.
QString DutyGrab::Grabbed::key() const {
    // The serial separates offers of the same record: order A7 presented as offer 12 gives
    // "order:A7#12", and the same order offered again as 15 gives "order:A7#15".
    const QString offer = QStringLiteral("#") + QString::number(serial);
    switch (kind) {
        case OfferKind::Order:
            return QStringLiteral("order:") + order.ID + offer;
        case OfferKind::Batch:
            return QStringLiteral("batch:") + batch.ID + offer;
        case OfferKind::Business:
            return QStringLiteral("job:") + job.ID + offer;
    }
    return QString();
}

QString DutyGrab::Grabbed::id() const {
    switch (kind) {
        case OfferKind::Order:
            return order.ID;
        case OfferKind::Batch:
            return batch.ID;
        case OfferKind::Business:
            return job.ID;
    }
    return QString();
}

// Maps the offer kind to the read-back kind used to check whether a grab was made; an unlisted
// value falls back to Order.
grabs::Kind DutyGrab::readBackKind(OfferKind kind) {
    switch (kind) {
        case OfferKind::Order:
            return grabs::Kind::Order;
        case OfferKind::Batch:
            return grabs::Kind::Batch;
        case OfferKind::Business:
            return grabs::Kind::Job;
    }
    return grabs::Kind::Order;
}

DutyGrab::DutyGrab(const HomeSurface* surface, OfferPresenter* presenter, QObject* parent)
    : QObject(parent), surface_(surface), presenter_(presenter) {}

void DutyGrab::setModel1() {
    // The model is reset before work is set, so no field from an earlier body carries over into
    // the next toJson.
    stateModel = WorkState();
    stateModel.work = 1;
}

void DutyGrab::setModel2() {
    stateModel = WorkState();
    stateModel.work = 2;
}

// An offer is current only while the presenter still shows the one with this serial; a newer offer
// has another serial.
bool DutyGrab::isCurrent(quint64 serial) const { return serial == presenter_->offerSerial(); }

// ---- circle button

void DutyGrab::changeButton() {
    // The status is read once and the checks run in order, first match winning, so a blocked
    // status never reaches the grab.
    const QString status = surface_->statusText();
    if (status == kStatusNotSubmitted || status == kFailedReviewText) {
        surface_->say(QStringLiteral("跑客未认证"));
        // Only an offer that is being spoken is withdrawn; a silent one is left as it is.
        if (speech().isSpeaking()) presenter_->withdrawOffer();
    } else if (status == kStatusUnderReview) {
        surface_->say(QStringLiteral("跑客身份信息正在审核"));
        if (speech().isSpeaking()) presenter_->withdrawOffer();
    } else if (status == kStatusDismissed) {
        surface_->say(kStatusDismissed);
    } else if (status == kStatusCancelled) {
        surface_->say(kStatusCancelled);
    } else if (isGrabTitle(surface_->circleTitle())) {
        grab();
    }
    // Read again: a withdrawn offer has just set "开始接单".
    if (surface_->circleTitle() == kTitleStart && status != kStatusNotSubmitted &&
        status != kStatusUnderReview && status != kFailedReviewText)
        goOnDuty();
}

// ---- grab

void DutyGrab::grab() {
    speech().stopSpeaking();
    // A surface without a courierType callback counts as type 0; types other than 0 and 1 grab
    // nothing, as does a CmdAction other than the two named.
    const qint64 type = surface_->courierType ? surface_->courierType() : 0;
    if (type == 0) {
        const QString cmd = Singletonbrko::shareSingletonbrko().CmdAction;
        if (cmd == QLatin1String("ordernew"))
            sendGrab(OfferKind::Order);
        else if (cmd == QLatin1String("batchnew"))
            sendGrab(OfferKind::Batch);
    } else if (type == 1) {
        sendGrab(OfferKind::Business);
    }
}

void DutyGrab::sendGrab(OfferKind kind) {
    RequestScreen* screen = surface_->screen;
    // Without a screen to host the change, nothing is sent.
    if (!screen) return;
    // All three records are copied whatever the kind, together with the serial, so the reply is
    // matched to the offer tapped even if the presenter has moved on.
    Grabbed grabbed;
    grabbed.kind = kind;
    grabbed.order = presenter_->order;
    grabbed.batch = presenter_->batchOrderDetailModel;
    grabbed.job = presenter_->businessDatailModel;
    grabbed.serial = presenter_->offerSerial();

    platform::RequestManager* managerCatch = surface_->managerCatch();
    // An unanswered grab counts as failed after 15 s: its request ends then, and the
    // courier's orders are read again before he can grab again.
    managerCatch->setTimeoutMs(kRequestLimitMs);
    changes::Send change;
    change.logName = QStringLiteral("grab");
    // The request runs inside changes::send, which supplies success and failure; the order grab
    // POSTs a JSON body, while batch and job grabs use a GET on a path built from the id.
    change.request = [managerCatch, grabbed](auto success, auto failure) {
        switch (grabbed.kind) {
            case OfferKind::Order: {
                QJsonObject body{{QStringLiteral("id"), grabbed.order.ID}};
                platform::Log::line(QStringLiteral("grab body: ") + platform::Log::shown(body));
                managerCatch->POST(api::orderCatch(), body, std::move(success), std::move(failure));
                break;
            }
            case OfferKind::Batch:
                managerCatch->GETChange(api::batchCatch(grabbed.batch.ID), std::move(success),
                                        std::move(failure));
                break;
            case OfferKind::Business:
                managerCatch->GETChange(api::businessCatch(grabbed.job.ID), std::move(success),
                                        std::move(failure));
                break;
        }
    };
    // Used when the outcome is unknown: it reads the courier's orders for the grabbed id to decide
    // whether the grab was made.
    change.check = grabs::check(readBackKind(kind), grabbed.id());
    change.unknownText = QString::fromUtf8(grabs::kUnknownText);
    // 15000 ms gives a 15 s watchdog, the same limit set as the request timeout above.
    change.watchdogSeconds = int(kRequestLimitMs / 1000);
    change.sayRefusal = [this](const QString& text) { surface_->say(text); };
    changes::send(screen, grabGuard_, managerCatch, change,
                  [this, grabbed](const changes::Ended& ended) {
                      // Only an answered grab has a reply to log and a session cookie to copy.
                      if (ended.answered) {
                          platform::Log::line(QStringLiteral("grab reply: ") +
                                              platform::Log::shown(ended.reply));
                          SessionCookie::copyToDefaults();
                      }
                      // Known not made, or unknown: the offer stays open as it was.
                      if (ended.outcome == changes::Outcome::Made)
                          grabOutcome(grabbed, true);
                      else if (ended.answered)
                          grabOutcome(grabbed, false);
                  });
}

void DutyGrab::grabOutcome(const Grabbed& grabbed, bool won) {
    // Computed once, so the result spoken and the screen reset below agree about which offer this
    // was.
    const bool current = isCurrent(grabbed.serial);
    if (won) {
        surface_->say(QStringLiteral("抢单成功"));
        if (current) {
            surface_->hideCard();
            presenter_->mark = 1;
        }
        // A key already opened means this offer's task screen is up; the same order under a new
        // serial has another key and opens again.
        if (grabbed.key() == openedTaskKey_) {
            platform::Log::line(
                QStringLiteral("grab accepted again; its task screen is already open"));
        } else {
            // A task screen the home screen could not open (its stack refused the addition,
            // e.g. the home screen had left it) may open at a later acceptance of the same grab.
            if (fillHoldersAndOpen(grabbed)) openedTaskKey_ = grabbed.key();
        }
    } else if (current) {
        // A lost grab of the current offer stops its speech; mark is set only for order and batch
        // offers.
        speech().stopSpeaking();
        if (grabbed.kind != OfferKind::Business) presenter_->mark = 1;
    }
    // Only the current offer's countdown, titles and card are reset; a newer offer's are left
    // alone.
    if (current) {
        presenter_->stopCountdown();
        surface_->setSecondTitle(kTitleStopWork);
        surface_->setCircleTitle(kTitleListening);
        surface_->hideCard();
    }
}

bool DutyGrab::fillHoldersAndOpen(const Grabbed& grabbed) {
    platform::ui::ViewController* screen = nullptr;
    switch (grabbed.kind) {
        case OfferKind::Order: {
            auto& task = OrderDetailHelper::shareOrderDefault();
            task.OrderId = grabbed.order.ID;
            // The holder is overwritten field by field, and PostmanArriveAt is cleared so no
            // arrival time from an earlier task remains.
            task.orderState = 3;
            task.PostmanArriveAt = QString();
            task.orderType = grabbed.order.type;
            // The receiver's code goes only to this order's receiver: an order without a
            // receiver phone leaves none behind from an earlier task.
            task.receiverPhone = grabbed.order.phone;
            task.senderPhone = grabbed.order.fromPhone;
            task.orderStartLatitude = grabbed.order.startLatitude;
            task.orderStartLongitude = grabbed.order.startLongitude;
            task.orderEndLatitude = grabbed.order.endLatitude;
            task.orderEndLongitude = grabbed.order.endLongitude;
            task.orderMilleage = grabbed.order.mileage;
            screen = new WorkDetailsViewController();
            break;
        }
        case OfferKind::Batch: {
            auto& task = OrderDetailHelper::shareOrderDefault();
            task.OrderId = grabbed.batch.ID;
            task.orderState = 3;
            screen = new BatchOrderDetailListViewController();
            break;
        }
        case OfferKind::Business:
            // Jobs use the business holder, which takes only the id.
            BusinessOrderDetailHelper::manager().businessId = grabbed.job.ID;
            screen = new BusinessOrderDetailsTableViewController();
            break;
    }
    // The surface decides whether the push succeeds; without a push callback the screen is deleted
    // here, and false leaves openedTaskKey_ unset so a later acceptance can try again.
    if (surface_->pushScreen) return surface_->pushScreen(screen);
    delete screen;
    return false;
}

// ---- duty

void DutyGrab::goOnDuty() { sendDuty(true); }

void DutyGrab::goOffDuty() { sendDuty(false); }

void DutyGrab::sendDuty(bool on) {
    RequestScreen* screen = surface_->screen;
    if (!screen) return;
    // stateModel is set before toJson, so the body carries work 1 or 2.
    if (on)
        setModel1();
    else
        setModel2();
    const QJsonObject body = platform::Mapper::toJson(stateModel);
    platform::Log::line(
        (on ? QStringLiteral("on duty body: ") : QStringLiteral("off duty body: ")) +
        platform::Log::shown(body));
    // The profile tells what the service holds: state 3 on duty, 2 off duty.
    const qint64 sent = on ? 3 : 2;
    changes::Send change;
    change.logName = on ? QStringLiteral("on duty") : QStringLiteral("off duty");
    // The duty change is POSTed through manager2, the same manager handed to changes::send below.
    change.request = [this, body](auto success, auto failure) {
        surface_->manager2()->POST(api::setup(), body, std::move(success), std::move(failure));
    };
    change.check = changes::profile([sent](const returnPostman& p) { return p.state == sent; });
    change.unknownText = QString::fromUtf8(changes::kDutyUnknownText);
    change.sayRefusal = [this](const QString& text) { surface_->say(text); };
    changes::send(
        screen, dutyGuard_, surface_->manager2(), change, [this, on](const changes::Ended& ended) {
            if (ended.answered) {
                platform::Log::line(
                    (on ? QStringLiteral("on duty reply: ") : QStringLiteral("off duty reply: ")) +
                    platform::Log::shown(ended.reply));
                SessionCookie::copyToDefaults();
            }
            // When made, dutyChanged runs first and then the surface switches to its on or off
            // duty look.
            if (ended.outcome == changes::Outcome::Made) {
                if (surface_->dutyChanged) surface_->dutyChanged();
                return on ? showOnDuty() : showOffDuty();
            }
            // An answered refusal has already been said through sayRefusal; only an unanswered
            // change whose read-back says not made goes on.
            if (ended.answered || ended.outcome != changes::Outcome::NotMade) return;
            // Read again and not made: the button shows the state the service holds.
            const auto postman = changes::postmanOf(ended.reply);
            // Each check changes the buttons only when the service's state disagrees with what was
            // asked: asking off duty while the profile still reads 3 shows on duty again.
            if (postman && postman->state == 3 && !on) showOnDuty();
            if (postman && postman->state == 2 && on) showOffDuty();
        });
}

void DutyGrab::showOnDuty() {
    surface_->setStopAndListShown(true);
    speech().startSpeaking(kOnDutySpeech);
    // An offer shown meanwhile reads "抢单": the card and the circle agree.
    surface_->setCircleTitle(presenter_->offerShown() ? kTitleGrab : kTitleListening);
    // The badge count comes from the shared holder's homeListState: 7 shows "7", 11 or more shows
    // "10+", and below 1 the label is left as it was and the badge is hidden.
    const qint64 rows = OrderDetailHelper::shareOrderDefault().homeListState;
    if (rows >= 1 && surface_->listRemindLabel)
        surface_->listRemindLabel->setText(
            rows >= 11 ? QStringLiteral("10+")
                       : QString::asprintf("%lld", static_cast<long long>(rows)));
    surface_->setBadgeShown(rows >= 1);
}

void DutyGrab::showOffDuty() {
    // An open or visible offer is closed first, so no countdown or speech outlives going off duty.
    if (surface_->offerOpen() || surface_->cardShown()) {
        presenter_->stopCountdown();
        speech().stopSpeaking();
        surface_->hideCard();
        presenter_->mark = 1;
    }
    surface_->setBadgeShown(false);
    speech().startSpeaking(kOffDutySpeech);
    surface_->setCircleTitle(kTitleStart);
    surface_->setStopAndListShown(false);
}

// ---- second button

void DutyGrab::stopWorkClick(QAbstractButton* sender) {
    // A null sender gives an empty title, which matches neither title and does nothing.
    const QString title = sender ? sender->text() : QString();
    if (title == kTitleStopWork)
        goOffDuty();
    else if (title == kTitleRefuse)
        refuse();
}

void DutyGrab::refuse() {
    RequestScreen* screen = surface_->screen;
    if (!screen) return;
    // mark is set before the kind is checked, so it stays 1 even when nothing is sent.
    presenter_->mark = 1;
    const qint64 type = surface_->courierType ? surface_->courierType() : 0;
    // The serial is taken now, so the reply acts on the card only if this offer is still the one
    // shown.
    const quint64 serial = presenter_->offerSerial();
    OfferKind kind;
    if (type == 0) {
        const QString cmd = Singletonbrko::shareSingletonbrko().CmdAction;
        if (cmd == QLatin1String("ordernew"))
            kind = OfferKind::Order;
        else if (cmd == QLatin1String("batchnew"))
            kind = OfferKind::Batch;
        else
            return;  // nothing to refuse: titles and a running countdown stay
    } else if (type == 1) {
        kind = OfferKind::Business;
    } else {
        return;
    }

    platform::RequestManager* manager = surface_->manager();
    // The id comes from the presenter's record for the chosen kind.
    const QString id = kind == OfferKind::Order   ? presenter_->order.ID
                       : kind == OfferKind::Batch ? presenter_->batchOrderDetailModel.ID
                                                  : presenter_->businessDatailModel.ID;
    changes::Send change;
    change.logName = QStringLiteral("refusal");
    // Jobs are refused with a GET on a path built from the id; orders and batches share one POST
    // with the id in the body.
    change.request = [manager, kind, id](auto success, auto failure) {
        if (kind == OfferKind::Business)
            manager->GETChange(api::businessRefuse(id), std::move(success), std::move(failure));
        else
            manager->POST(api::orderRefuse(), QJsonObject{{QStringLiteral("id"), id}},
                          std::move(success), std::move(failure));
    };
    // The courier turned the offer down: whatever the outcome, its card goes. Nothing is read:
    // no list shows a refusal, and what he sees does not depend on it.
    change.sayUnknown = [] {};
    change.sayRefusal = [this](const QString& text) { surface_->say(text); };
    // sent is false when changes::send declines, as it does for a second tap while a refusal under
    // refusalGuard_ is unanswered; the titles are then left as they are.
    const bool sent = changes::send(screen, refusalGuard_, manager, change,
                                    [this, kind, serial](const changes::Ended& ended) {
                                        if (ended.answered)
                                            platform::Log::line(QStringLiteral("refusal reply: ") +
                                                                platform::Log::shown(ended.reply));
                                        if (ended.outcome == changes::Outcome::Made)
                                            surface_->say(QStringLiteral("拒绝成功"));
                                        // Whatever the outcome, the card and speech go only if
                                        // this offer is still the one presented.
                                        if (isCurrent(serial)) {
                                            surface_->hideCard();
                                            speech().stopSpeaking();
                                        }
                                        // The cookie is copied for order and batch refusals even
                                        // when no reply came.
                                        if (kind != OfferKind::Business)
                                            SessionCookie::copyToDefaults();
                                    });
    if (!sent) return;
    // The countdown stops and the titles reset as soon as the refusal is sent, without waiting for
    // its reply.
    presenter_->stopCountdown();
    surface_->setSecondTitle(kTitleStopWork);
    surface_->setCircleTitle(kTitleListening);
}

}  // namespace offers
