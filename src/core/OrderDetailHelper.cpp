/*
 * Keeps one task record for the process, created on first use, gives each screen its own copy, and
 * writes a reply into that copy and, while it names the same order, into the shared record.
 */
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

// Assigns in place, so references already taken from shareOrderDefault see the cleared values.
void OrderDetailHelper::forgetCourier() { shareOrderDefault() = OrderDetailHelper(); }

std::shared_ptr<OrderDetailHelper> OrderDetailHelper::copyForScreen() {
    return std::shared_ptr<OrderDetailHelper>(new OrderDetailHelper(shareOrderDefault()));
}

void OrderDetailHelper::writeReply(OrderDetailHelper& own,
                                   const std::function<void(OrderDetailHelper&)>& write) {
    write(own);
    auto& holder = shareOrderDefault();
    // The address check keeps `write` from running twice on one record.
    if (&holder != &own && holder.OrderId == own.OrderId) write(holder);
}
