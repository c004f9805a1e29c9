// The registry behind the test-only reset of every singleton (see 普通单例.h).
#include <functional>
#include <vector>

#include "frame/普通单例.h"

namespace 单例重置 {
namespace {
std::vector<std::function<void()>>& 列表() {
    static std::vector<std::function<void()>> l;
    return l;
}
}  // namespace

void 登记(std::function<void()> 重置) {
    列表().push_back(std::move(重置));
}

void 全部重置() {
    auto l = std::move(列表());
    列表().clear();
    for (auto it = l.rbegin(); it != l.rend(); ++it)
        (*it)();
}
}  // namespace 单例重置
