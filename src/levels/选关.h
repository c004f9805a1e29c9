// The level select (free play): the ten levels of both tests, one row each, filled in one row
// per frame. An open row's try button opens its test at that level; a locked row is covered, and
// the cover's rewarded video unlocks the level for good (saved at once) or for one try.
//   选关_列表.cpp  the list (its containers, one row request per frame, each row's set-up), back
//   选关_解锁.cpp  the covers: the video, the unlock it pays, a one-try unlock ending with its try
#pragma once

#include <string>

#include "engine/loop/routine.h"
#include "ui/导航.h"
#include "ui/行列表.h"
#include "ui/面板.h"

class 列表行;

class 选关 : public 面板 {
  public:
    static constexpr const char* 行模板 = "UI/选关/关卡";

    选关() { 返回按钮 = "返回"; }  // Escape goes back

    // The rows' containers, the screen's children "音感测试" and "节奏感测试".
    eng::GameObject* 音感父级 = nullptr;
    eng::GameObject* 节奏感父级 = nullptr;
    // Where the rows' clones come from; empty: the asynchronous loader. Set before 初始化.
    行列表::克隆源 克隆源;

    // Starts building the list on this panel.
    void 初始化();
    // One row request per frame: pitch levels 1 to 10, then rhythm levels 1 to 10.
    eng::Routine 初始化关卡列表();
    void 点击(const std::string& 名称) override;

    // Whether the level can be tried now: unlocked in the player record, or opened for one try.
    bool 开放(测试种类 测试, int 关卡) const;
    // The row that shows the level; null until its clone has arrived.
    列表行* 行(测试种类 测试, int 关卡) const;

  private:
    行列表* 列表(测试种类 测试) const;
    void 设置行(测试种类 测试, 列表行& 行, int 序号);
    void 更新封面(测试种类 测试, int 关卡);
    void 点封面(测试种类 测试, int 关卡);
    void 解锁(测试种类 测试, int 关卡);
    void 体验(测试种类 测试, int 关卡);
    eng::Routine 等体验结束(eng::Ref<eng::Component> 测试面板, 测试种类 测试, int 关卡);

    行列表* 音感列表_ = nullptr;
    行列表* 节奏感列表_ = nullptr;
};
