// The history's row text for one challenge run: when it started with its total, then the level
// and points of each test.
#pragma once

#include <string>

class 闯关;

// "{创建时间}　　总分：{总分}\n音准测试：{级}级　{分}分\n节奏测试：{级}级　{分}分"
std::string 成绩文本(const 闯关& 记录);
