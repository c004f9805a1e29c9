// Levels a rewarded video opened for one try and that have not been tried yet. Kept for the rest
// of the app's run (leaving the level select does not forfeit a watched video), and out of the
// player record, so that no save (a challenge run saves the whole record) can carry them.
#pragma once

#include <set>
#include <utility>

#include "frame/普通单例.h"
#include "ui/导航.h"

class 一次解锁 : public 普通单例<一次解锁> {
  public:
    bool 含(测试种类 测试, int 关卡) const { return 开放.count({测试, 关卡}) > 0; }
    void 加(测试种类 测试, int 关卡) { 开放.insert({测试, 关卡}); }
    void 用掉(测试种类 测试, int 关卡) { 开放.erase({测试, 关卡}); }

  private:
    friend class 普通单例<一次解锁>;
    一次解锁() = default;
    std::set<std::pair<测试种类, int>> 开放;
};
