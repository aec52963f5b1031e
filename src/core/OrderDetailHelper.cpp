#include "core/OrderDetailHelper.h"

#include <memory>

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
