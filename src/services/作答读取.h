// Reading the answer log for a screen: the game's writer waited for, the log in the data folder
// opened read-only, the figures of a period (and the review schedules), and what went wrong said
// once in the program's log. One reader for the weak-spots screens and the practice they start.
#pragma once

#include <map>

#include "services/复习计划.h"
#include "services/弱项统计.h"

struct 作答读数 {
    // 已读: the figures are the log's. 无记录: no data folder or no log there yet; the figures
    // are empty. 读不了: a log is there but could not be read (said in the program's log); the
    // figures hold what was read before the fault, if anything.
    enum class 状态 { 已读, 无记录, 读不了 };
    状态 态 = 状态::无记录;
    弱项统计 统计;
    std::map<int, 复习项> 音感表, 节奏表;  // the review schedules, when asked for
};

// The figures of the answers judged in period `r`, and with `连复习表` the review schedules of
// both tests.
作答读数 读作答(统计范围 r, bool 连复习表 = false);
