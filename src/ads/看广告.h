// A screen's reward step: show a rewarded video and, once it has paid out, run the step, unless
// the screen that asked is gone or being destroyed by then. With no video ready nothing runs.
#pragma once

#include <functional>

namespace eng {
class Component;
}

void 看完广告后(eng::Component& 主人, std::function<void()> 奖励, const char* 名称);
