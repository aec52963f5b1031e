/*
 * Prepares each offers test by installing fake speech and push backends, clearing the last
 * announcement, resuming the saved sign-in, and adding observers that append each watched
 * notification name to posts. makeHome builds home screens whose navigation controllers are held
 * in stacks. customMessage and remoteNotification build the two message shapes that the intake
 * reads. The record builders make order, batch and job records with top-level overrides. TearDown
 * releases the stacks before the watcher and the backends are reset, then hands on to the base
 * teardown.
 */
#include "OffersTestEnv.h"

#include <QJsonArray>

#include "core/CourierSession.h"
#include "core/PostmanImformationHelper.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/FakePushClient.h"
#include "platform/sound/SystemSound.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/ui/NavigationController.h"
#include "support/OfferRecords.h"

void OffersTestEnv::SetUp() {
    AppTestEnv::SetUp();
    platform::SpeechSynthesizer::shared().resetForTests();
    speech = &platform::installFakeSpeechBackend(100);
    push = &platform::installFakePushClient();
    platform::SystemSound::resetForTests();
    offers::OfferPresenter::setLastOfferAnnouncement(QString());
    // The offers go to a signed-in courier (the one of the sign-in the device kept).
    CourierSession::shared().resumeSaved();
    // A new watcher is made for each test, and its observers cover only five names, so posts
    // records nothing else.
    postWatcher = std::make_unique<QObject>();
    for (const char* name :
         {"pass", "orderCancel", "businessConfirm", "businessChange", "businessFinish"}) {
        const QString n = QString::fromLatin1(name);
        platform::NotificationCenter::defaultCenter().addObserver(
            postWatcher.get(), n, [this, n](const platform::Notification&) { posts << n; });
    }
}

void OffersTestEnv::TearDown() {
    // The stacks are released first, before the watcher, speech and push client are reset.
    stacks.clear();
    postWatcher.reset();
    platform::SpeechSynthesizer::shared().resetForTests();
    platform::installPushClient(nullptr);
    AppTestEnv::TearDown();
}

OfferHome* OffersTestEnv::makeHome() {
    auto* home = new OfferHome();
    // Keeping the controller in stacks keeps the home screen reachable until stacks is cleared.
    // Loading the view at once runs viewDidLoad, so the returned screen is already wired.
    stacks.push_back(std::make_unique<platform::ui::NavigationController>(home));
    home->loadViewIfNeeded();
    return home;
}

QVariantMap OffersTestEnv::customMessage(const QString& contentType, const QVariant& record) {
    QVariantMap m{{"content_type", contentType}};
    // A QJsonObject record is converted to a QVariantMap and any other valid value goes in
    // unchanged. An invalid QVariant leaves "extras" out entirely, which is how the no-record
    // cases are built.
    if (record.isValid())
        m.insert("extras", record.typeId() == QMetaType::QJsonObject
                               ? record.toJsonObject().toVariantMap()
                               : record);
    return m;
}

QVariantMap OffersTestEnv::remoteNotification(const QString& contentType, const QVariant& record) {
    // The remote shape differs from the custom one: it carries an aps alert and puts the record
    // under "data" instead of "extras".
    QVariantMap m{{"aps", QVariantMap{{"alert", "新订单"}}}, {"content_type", contentType}};
    if (record.isValid())
        m.insert("data", record.typeId() == QMetaType::QJsonObject
                             ? record.toJsonObject().toVariantMap()
                             : record);
    return m;
}

void OffersTestEnv::sendCustom(const QString& contentType, const QVariant& record) {
    push->injectMessage(customMessage(contentType, record));
}

namespace {
// Keys in overrides replace or add top-level keys of base. A nested object is replaced whole, not
// merged.
QJsonObject merged(QJsonObject base, const QJsonObject& overrides) {
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}
}  // namespace

QJsonObject OffersTestEnv::orderRecord(qint64 type, const QJsonObject& overrides) {
    return merged(errandOrderRecord(type), overrides);
}

QJsonObject OffersTestEnv::batchRecord(qint64 type, int members, const QJsonObject& overrides) {
    QJsonArray orders;
    // Each member is an order of type 1 whose "batch" field equals the batch type, and only the
    // first member gets different end fields. For example, members = 2 gives ids B7-1 and B7-2.
    for (int i = 0; i < members; ++i)
        orders.append(orderRecord(1, {{"id", QString("B7-%1").arg(i + 1)},
                                      {"end", i == 0 ? "二七区" : "中原区"},
                                      {"endAddr2", i == 0 ? "大学路2号" : "建设路9号"},
                                      {"startLatitude", 34.80},
                                      {"startLongitude", 113.70},
                                      {"batch", type}}));
    return merged(QJsonObject{{"id", "B7"},
                              {"type", type},
                              {"cnt", members},
                              {"mileage", 7.26},
                              {"start", "金水区"},
                              {"startAddr2", "花园路1号"},
                              {"startLatitude", 34.76},
                              {"startLongitude", 113.65},
                              {"orders", orders}},
                  overrides);
}

QJsonObject OffersTestEnv::jobRecord(const QJsonObject& overrides) {
    return merged(QJsonObject{{"id", "J9"},
                              {"state", 2},
                              {"pCategoryName", "家政服务"},
                              {"categoryName", "日常保洁"},
                              {"price", 88.5},
                              {"addr", "金水区经三路"},
                              {"addr1", "3号院"},
                              {"phone", "13800001111"},
                              {"remark", "带工具"},
                              {"latitude", 34.77},
                              {"longitude", 113.66}},
                  overrides);
}

void OffersTestEnv::finishSpeech() {
    processEvents();
    // Runs the clock's queued tasks one at a time while speech is still going. It stops as soon as
    // speech ends or runNext returns false, and pending events are processed on both sides.
    while (platform::SpeechSynthesizer::shared().isSpeaking() && clock->runNext()) {
    }
    processEvents();
}

QStringList OffersTestEnv::spoken() const { return speech->spoken; }

// Counts the entries equal to name in posts. Tests clear posts themselves between cases.
int OffersTestEnv::countPosts(const QString& name) { return int(posts.count(name)); }
