// The player record's defaults and the start of a run (see 玩家.h).
#include "records/玩家.h"

#include <cassert>

#include "records/规则.h"

玩家::玩家() {
    for (int 级 = 1; 级 <= 规则::关卡数; ++级) {
        音感关卡.添加(级, 级 <= 规则::初始开放关卡);
        节奏感关卡.添加(级, 级 <= 规则::初始开放关卡);
    }
}

玩家 玩家::空记录() {
    return 玩家(空{});
}

::闯关& 玩家::闯关() {
    assert(当前闯关索引 && 闯关字典.包含(*当前闯关索引));
    return *闯关字典.查找(*当前闯关索引);
}

const ::闯关& 玩家::闯关() const {
    return const_cast<玩家*>(this)->闯关();
}

::闯关& 玩家::开始新闯关() {
    return 加入新闯关(::闯关());
}

::闯关& 玩家::开始新闯关(const std::tm& 本地时间) {
    return 加入新闯关(::闯关(本地时间));
}

::闯关& 玩家::加入新闯关(::闯关 新) {
    std::string 键 = 新.创建时间;
    // The suffix goes on the bare stamp each time, so a third run in one minute ends in " (3)",
    // not " (2) (3)".
    for (int n = 2; 闯关字典.包含(键); ++n)
        键 = 新.创建时间 + " (" + std::to_string(n) + ")";
    新.创建时间 = 键;
    当前闯关索引 = 键;
    // Adding can reallocate the entries, which invalidates references to earlier runs; the
    // returned one is therefore looked up afterwards.
    闯关字典.添加(键, std::move(新));
    return *闯关字典.查找(键);
}
