#include "dispatch/home/PositionReporter.h"

#include "core/RequestScreen.h"

#include <QJsonObject>
#include <QPointer>

#include "core/Endpoints.h"
#include "core/PostmanImformationHelper.h"
#include "core/records/LocationModel.h"
#include "core/records/RequestBodies.h"
#include "core/records/ShiYan.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"
#include "platform/net/Session.h"

using platform::Log;

namespace {
// The chain that runs: the one started or continued last.
QPointer<PositionReporter>& runningChain() {
    static QPointer<PositionReporter> chain;
    return chain;
}
}  // namespace

PositionReporter::PositionReporter() : countDownTimerYUYIN1(this) {
    // The reports of a session that has ended end with it: a report in flight gets no reply
    // (it is dropped), and no pause leads to another.
    connect(&platform::Session::shared(), &platform::Session::ended, this, [this] {
        if (phase_ == Phase::Sending || phase_ == Phase::Pausing) endChain();
    });
}

PositionReporter::~PositionReporter() = default;

platform::RequestManager* PositionReporter::manager() {
    if (!manager_) manager_ = platform::RequestManager::jsonManager(this);
    return manager_;
}

void PositionReporter::release() {
    released_ = true;
    if (phase_ == Phase::NotStarted || phase_ == Phase::Ended) deleteLater();
}

void PositionReporter::endChain() {
    phase_ = Phase::Ended;
    countDownTimerYUYIN1.stop();
    if (released_) deleteLater();
}

void PositionReporter::setLocationModel() {
    const auto& position = PostmanImformationHelper::manager();
    locationModel_ = std::make_shared<LocationModel>(
        RequestBodies::positionReport(position.nowLongtitude, position.nowLatitude));
}

void PositionReporter::setLocation() {
    // One chain for the process: a newer home screen's chain ends the one before it.
    if (PositionReporter* other = runningChain(); other && other != this) {
        Log::line(QStringLiteral("位置上报: 新的首页接替上报"));
        other->endChain();
    }
    runningChain() = this;
    // Says that a report was read and sent, never where.
    Log::line(QStringLiteral("位置上报: 读到位置, 发送第 %1 次").arg(sent_ + 1));
    setLocationModel();
    phase_ = Phase::Sending;
    ++sent_;
    QPointer<PositionReporter> self(this);
    manager()->POST(
        api::position(), platform::Mapper::toJson(*locationModel_),
        [self](const QJsonValue& reply) {
            if (self) self->replied(reply);
        },
        [self](const platform::NetError& error) {
            if (self) self->failed(error);
        });
}

void PositionReporter::replied(const QJsonValue& reply) {
    if (phase_ != Phase::Sending) return;  // a newer chain took over meanwhile
    const auto envelope = platform::Mapper::toRecord<ShiYan>(reply);
    Log::line(QStringLiteral("位置上报: %1").arg(Log::shown(reply)));
    Log::line(QStringLiteral("位置上报 msg: %1")
                  .arg(Log::shownField(QStringLiteral("msg"), envelope.msg)));
    if (!RequestScreen::isSuccess(reply)) {
        endChain();
        return;
    }
    secondsCountDownYUYIN1 = kPauseSeconds;
    phase_ = Phase::Pausing;
    countDownTimerYUYIN1.start(1000, true, [this] { countDownYUYIN1(); });
}

void PositionReporter::failed(const platform::NetError& error) {
    if (phase_ != Phase::Sending) return;
    Log::line(QStringLiteral("位置上报失败: %1").arg(error.text));
    endChain();
}

void PositionReporter::countDownYUYIN1() {
    --secondsCountDownYUYIN1;
    if (secondsCountDownYUYIN1 != 0) return;
    countDownTimerYUYIN1.stop();
    setLocation();
}
