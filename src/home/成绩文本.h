// The history's row text for one challenge run: when it started with its total, then the level
// and points of each test.
#pragma once

#include <string>

class 闯关;

// "{创建时间}　　总分：{总分}\n音准测试：{级}级　{分}分\n节奏测试：{级}级　{分}分"
std::string 成绩文本(const 闯关& 记录);

// When the run started, for a reader: "2027年1月4日\n周一 22:16" ("Mon 4 Jan 2027\n22:16"), and
// for the second run of a minute and later, which of them ("周一 22:16 第2局"). Empty when the
// stamp is not one the game writes (a save file from elsewhere).
std::string 开始时间文本(const 闯关& 记录);
