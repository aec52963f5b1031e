#include "dispatch/offers/PushIntake.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/CourierSession.h"
#include "core/CourierTraces.h"
#include "core/Singletonbrko.h"
#include "dispatch/offers/OfferPresenter.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/sound/SystemSound.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"

namespace offers {

namespace {

constexpr int kSystemSound = 1000;

// The content type as text; a value that is no text or number counts as none.
QString contentTypeText(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
            return value.toString();
        default:
            return QString();
    }
}

bool isObject(const QVariant& value) {
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QJsonObject;
}

QJsonObject toObject(const QVariant& value) {
    if (value.typeId() == QMetaType::QJsonObject) return value.toJsonObject();
    return QJsonObject::fromVariantMap(value.toMap());
}

// The job a status message names: the "id" of its record (text or whole number), "" when
// it names none.
QString jobIdOf(const QVariant& record) {
    if (!isObject(record)) return QString();
    const QJsonValue id = toObject(record).value(QStringLiteral("id"));
    if (id.isString()) return id.toString();
    if (id.isDouble() && id.toDouble() == double(id.toInteger()))
        return QString::number(id.toInteger());
    return QString();
}

// A push's record as the log shows it: keys and structure, only safe keys' values.
QString describe(const QVariant& record) {
    if (isObject(record)) return platform::Log::shownRecord(QJsonValue(toObject(record)));
    if (!record.isValid()) return QStringLiteral("(none)");
    return platform::Log::shownRecord(QJsonValue::fromVariant(record));
}

// The courier a push's record names: "postman" (an order's courier) or "postmanId" (a
// batch's or a job's), as text or a whole number; empty when it names none. An offer of an
// open order names nobody yet. A value of any other shape (an object, a list, a flag, a
// fraction) cannot be read as the courier signed in, so it stands for someone else.
QString courierOf(const QVariant& record) {
    if (!isObject(record)) return QString();
    const QJsonObject object = toObject(record);
    for (const char* key : {"postman", "postmanId"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) continue;
        if (value.isString()) {
            if (!value.toString().isEmpty()) return value.toString();
            continue;
        }
        if (value.isDouble() && value.toDouble() == double(value.toInteger()))
            return QString::number(value.toInteger());
        return QStringLiteral("<unreadable>");
    }
    return QString();
}

// A push's content type as the log shows it.
QString shownType(const QString& contentType) {
    return platform::Log::shownField(QStringLiteral("content_type"), contentType);
}

}  // namespace

PushIntake::PushIntake(const HomeSurface* surface, OfferPresenter* presenter, QObject* parent)
    : QObject(parent), surface_(surface), presenter_(presenter) {}

void PushIntake::addNSNotification(const QVariantMap& payload) {
    take(PushPath::RemoteNotification, payload.value(QStringLiteral("content_type")),
         payload.value(QStringLiteral("data")));
}

void PushIntake::networkDidReceiveMessage(const platform::Notification& notification) {
    take(PushPath::CustomMessage, notification.userInfo.value(QStringLiteral("content_type")),
         notification.userInfo.value(QStringLiteral("extras")));
}

void PushIntake::take(PushPath path, const QVariant& contentTypeValue, const QVariant& record) {
    const QString contentType = contentTypeText(contentTypeValue);
    if (path == PushPath::CustomMessage)
        platform::Log::line(QStringLiteral("extras: ") + describe(record));
    const bool isOffer = offerKindOf(contentType, nullptr);

    // Only the newest home screen acts: an older one beneath it would show, announce and ask
    // for what that one already does.
    if (!surface_->acting()) {
        platform::Log::line(
            QStringLiteral("push %1 left to the newest home screen").arg(shownType(contentType)));
        return;
    }
    // A record that names another courier than the one signed in is not this courier's.
    const QString named = courierOf(record);
    const QString signedIn = CourierTraces::signedInCourier();
    if (!named.isEmpty() && !signedIn.isEmpty() && named != signedIn) {
        platform::Log::line(QStringLiteral("push %1 dropped: its record names another courier")
                                .arg(shownType(contentType)));
        return;
    }
    // Nothing is shown, spoken or acted on for no one: with no courier signed in (the sign-in
    // screen, a saved session the service called expired) every push goes, as it does to a
    // screen whose session has ended.
    if (!CourierSession::shared().isSignedIn() || surface_->sessionEnded) {
        platform::Log::line(
            QStringLiteral("push %1 dropped: %2")
                .arg(shownType(contentType), surface_->sessionEnded
                                                 ? QStringLiteral("signed out on this device")
                                                 : QStringLiteral("no courier signed in")));
        return;
    }
    if (surface_->offerOpen()) {
        if (path == PushPath::RemoteNotification || isOffer) {
            platform::Log::line(
                QStringLiteral("push %1 dropped: an offer is open").arg(shownType(contentType)));
            return;
        }
        act(contentType, record, path);  // status messages still act; CmdAction stays
        return;
    }
    if (isOffer && !isObject(record))
        platform::Log::line(QStringLiteral("push %1 not shown: its record is not an object: %2")
                                .arg(shownType(contentType), describe(record)));
    else
        act(contentType, record, path);
    // Past the gate the content type is kept, whatever it is and whatever was shown.
    Singletonbrko::shareSingletonbrko().CmdAction = contentType;
}

void PushIntake::act(const QString& contentType, const QVariant& record, PushPath path) {
    auto& center = platform::NotificationCenter::defaultCenter();
    // A job status goes with the id of its job when the push names one, so that only the
    // job detail of that job acts on it.
    QVariantMap job;
    if (const QString id = jobIdOf(record); !id.isEmpty())
        job.insert(QLatin1String(BusinessOrderDetailsTableViewController::kJobIdKey), id);
    OfferKind kind;
    if (offerKindOf(contentType, &kind)) {
        presenter_->presentOffer(kind, toObject(record), path);
    } else if (contentType == QLatin1String("postmanpass")) {
        center.post(QStringLiteral("pass"));
    } else if (contentType == QLatin1String("postmanunpass")) {
        if (QLabel* label = surface_->verificationInformationLabel) {
            label->setText(kFailedReviewText);
            if (auto* l = qobject_cast<platform::ui::Label*>(label))
                l->setTextAlignment(Qt::AlignLeft);
            else
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (surface_->verificationButton) platform::ui::setAlpha(surface_->verificationButton, 1.0);
    } else if (contentType == QLatin1String("businesscancel")) {
        center.post(QStringLiteral("orderCancel"), job);
    } else if (contentType == QLatin1String("businessconfirm")) {
        center.post(QStringLiteral("businessConfirm"), job);
    } else if (contentType == QLatin1String("businesschange")) {
        center.post(QStringLiteral("businessChange"), job);
        platform::SystemSound::play(kSystemSound);
    } else if (contentType == QLatin1String("businessfinish")) {
        center.post(QStringLiteral("businessFinish"), job);
        platform::SystemSound::play(kSystemSound);
    } else if (contentType == QLatin1String("systemnotify")) {
        platform::SystemSound::play(kSystemSound);
    }
}

}  // namespace offers
