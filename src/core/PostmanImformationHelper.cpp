/*
 * Keeps one courier profile for the process, created on first use; forgetCourier clears it in
 * place but carries the device's position and city over.
 */
#include "core/PostmanImformationHelper.h"

namespace {
std::unique_ptr<PostmanImformationHelper>& slot() {
    static std::unique_ptr<PostmanImformationHelper> instance;
    return instance;
}
}  // namespace

PostmanImformationHelper& PostmanImformationHelper::manager() {
    auto& s = slot();
    if (!s) s.reset(new PostmanImformationHelper());
    return *s;
}

void PostmanImformationHelper::resetForTests() { slot().reset(new PostmanImformationHelper()); }

void PostmanImformationHelper::forgetCourier() {
    PostmanImformationHelper& helper = manager();
    // A fresh object gives every other field its default, and assigning it keeps the address
    // callers hold.
    PostmanImformationHelper fresh;
    fresh.nowLatitude = helper.nowLatitude;
    fresh.nowLongtitude = helper.nowLongtitude;
    fresh.homePostmanCity = helper.homePostmanCity;
    helper = fresh;
}
