// 玩家: the player record — which levels of each test are unlocked for free play, every
// challenge run ever started (in the order started) and the key of the run in progress.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "records/有序字典.h"
#include "records/闯关.h"

class 玩家 {
  public:
    有序字典<int, bool> 音感关卡;
    有序字典<int, bool> 节奏感关卡;
    有序字典<std::string, ::闯关> 闯关字典;
    std::optional<std::string> 当前闯关索引;

    // The default record: levels 1 to 3 of both tests unlocked, 4 to 10 locked, no runs.
    玩家();
    // A record with empty maps, for readers that fill it.
    static 玩家 空记录();

    // The run in progress. Only read inside a challenge run: there must be one.
    ::闯关& 闯关();
    const ::闯关& 闯关() const;

    // Starts a run stamped with `本地时间` (default: now) and makes it the current one. A run
    // started in the same minute as an earlier one gets " (2)", " (3)", ... after its stamp, so
    // no run is lost and its key stays equal to its 创建时间.
    ::闯关& 开始新闯关();
    ::闯关& 开始新闯关(const std::tm& 本地时间);

    bool operator==(const 玩家&) const = default;

  private:
    ::闯关& 加入新闯关(::闯关 新);
    struct 空 {};
    explicit 玩家(空) {}
};
