// 闯关: one challenge run — when it started (also its key in the player's 闯关字典) and the best
// level passed in each test; the scores are derived from the two levels.
#pragma once

#include <ctime>
#include <string>

#include "records/规则.h"

// The run's stamp: year, then month, day, hour and minute zero-padded to two digits, as
// "YYYYMMDD-HH:MM" (the year is never padded).
std::string 创建时间文本(const std::tm& 本地时间);

class 闯关 {
  public:
    std::string 创建时间;
    int 音感测试最高成绩 = 0;
    int 节奏感测试最高成绩 = 0;

    // A new run stamped with the current local time, both bests 0.
    闯关();
    explicit 闯关(const std::tm& 本地时间) : 创建时间(创建时间文本(本地时间)) {}
    闯关(std::string 时间, int 音感, int 节奏感)
        : 创建时间(std::move(时间)), 音感测试最高成绩(音感), 节奏感测试最高成绩(节奏感) {}

    // Points from levels the game has: a file written by other hands may hold any number, and
    // the points (and every total made of them) stay within 0 and the full score.
    int 音感分数() const { return 规则::音感每关分数 * 有效关卡(音感测试最高成绩); }
    int 节奏感分数() const { return 规则::节奏感每关分数 * 有效关卡(节奏感测试最高成绩); }
    int 总分() const { return 音感分数() + 节奏感分数(); }

    bool operator==(const 闯关&) const = default;

    // A best level as the game can have reached it: within 0 and the last level.
    static constexpr int 有效关卡(int 级) {
        return 级 < 0 ? 0 : 级 > 规则::关卡数 ? 规则::关卡数 : 级;
    }
};
