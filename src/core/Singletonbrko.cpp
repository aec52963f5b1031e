/*
 * Keeps one session holder for the process, created on first use; forgetCourier assigns a fresh
 * value so held references see the reset.
 */
#include "core/Singletonbrko.h"

namespace {
std::unique_ptr<Singletonbrko>& slot() {
    static std::unique_ptr<Singletonbrko> instance;
    return instance;
}
}  // namespace

Singletonbrko& Singletonbrko::shareSingletonbrko() {
    auto& s = slot();
    if (!s) s.reset(new Singletonbrko());
    return *s;
}

void Singletonbrko::resetForTests() { slot().reset(new Singletonbrko()); }

void Singletonbrko::forgetCourier() { shareSingletonbrko() = Singletonbrko(); }
