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
