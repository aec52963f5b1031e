#include "core/OrderDetailHelper.h"

#include <memory>

#include "platform/log/Log.h"

namespace {
std::unique_ptr<OrderDetailHelper>& slot() {
    static std::unique_ptr<OrderDetailHelper> instance;
    return instance;
}
}  // namespace

OrderDetailHelper& OrderDetailHelper::shareOrderDefault() {
    auto& s = slot();
    if (!s) s.reset(new OrderDetailHelper());
    return *s;
}

void OrderDetailHelper::resetForTests() { slot().reset(new OrderDetailHelper()); }

void OrderDetailHelper::forgetCourier() { shareOrderDefault() = OrderDetailHelper(); }

OrderDetailHelper* OrderDetailHelper::forReplyOf(const QString& orderId, const QString& what) {
    auto& holder = shareOrderDefault();
    if (holder.OrderId == orderId) return &holder;
    platform::Log::line(QStringLiteral("%1: 订单 %2 已不是当前任务 (当前 %3)，回复已忽略")
                            .arg(what, platform::Log::shownField(QStringLiteral("id"), orderId),
                                 platform::Log::shownField(QStringLiteral("id"), holder.OrderId)));
    return nullptr;
}

std::shared_ptr<OrderDetailHelper> OrderDetailHelper::copyForScreen() {
    return std::shared_ptr<OrderDetailHelper>(new OrderDetailHelper(shareOrderDefault()));
}

void OrderDetailHelper::writeReply(OrderDetailHelper& own,
                                   const std::function<void(OrderDetailHelper&)>& write) {
    write(own);
    auto& holder = shareOrderDefault();
    if (&holder != &own && holder.OrderId == own.OrderId) write(holder);
}
