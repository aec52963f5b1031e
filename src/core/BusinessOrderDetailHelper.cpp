/*
 * Keeps one lazily created helper behind a function-local slot. manager() builds it on first call;
 * resetForTests replaces it with a new object, while forgetCourier resets its fields inside the
 * same object.
 */
#include "core/BusinessOrderDetailHelper.h"

#include <memory>

namespace {
std::unique_ptr<BusinessOrderDetailHelper>& slot() {
    static std::unique_ptr<BusinessOrderDetailHelper> instance;
    return instance;
}
}  // namespace

BusinessOrderDetailHelper& BusinessOrderDetailHelper::manager() {
    auto& s = slot();
    if (!s) s.reset(new BusinessOrderDetailHelper());
    return *s;
}

void BusinessOrderDetailHelper::resetForTests() { slot().reset(new BusinessOrderDetailHelper()); }

// Assigns a fresh value in place, so references already taken from manager() stay valid.
void BusinessOrderDetailHelper::forgetCourier() { manager() = BusinessOrderDetailHelper(); }
