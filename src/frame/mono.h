// The frame hub: `mono` is the one scene component through which plain managers get a call
// every frame and run routines; `monom` makes it on first access and forwards to it.
#pragma once

#include "engine/core/callback.h"
#include "engine/loop/routine.h"
#include "engine/scene/component.h"
#include "frame/普通单例.h"

// mono: the frame hub component (its one instance lives on a kept object).
class mono : public eng::Component {
  public:
    mono() { wantUpdates(); }
    void 添加更新事件(eng::Callback<> 回调) { 更新事件.add(std::move(回调)); }
    void 移除更新事件(const eng::Callback<>& 回调) { 更新事件.removeLast(回调); }

    void start() override;
    void update() override;

  private:
    eng::CallbackChain<> 更新事件;
};

// monom: the hub's manager, a plain singleton that makes mono when first asked.
class monom : public 普通单例<monom> {
  public:
    ::mono* mono;  // never replaced

    void 添加更新事件(eng::Callback<> 回调) { mono->添加更新事件(std::move(回调)); }
    void 移除更新事件(const eng::Callback<>& 回调) { mono->移除更新事件(回调); }
    // Starts the routine on the hub, which outlives every panel; its first step runs now.
    eng::RoutineId 开启携程(eng::Routine 携程);

  private:
    friend class 普通单例<monom>;
    monom();
};
