// The scene switcher: replaces the current scene, synchronously or over later frames.
#pragma once

#include <string>

#include "engine/core/callback.h"
#include "engine/loop/routine.h"
#include "frame/普通单例.h"

class 切换场景 : public 普通单例<切换场景> {
  public:
    // Requests the load and runs the callback before returning.
    void 同步加载场景(const std::string& 场景, const eng::Callback<>& 事件);
    // The callback runs once the new scene has loaded; the wait runs on the hub.
    void 异步加载场景(const std::string& 场景, eng::Callback<> 事件);

  private:
    friend class 普通单例<切换场景>;
    切换场景() = default;
    static eng::Routine 异步加载场景内容(std::string 场景, eng::Callback<> 事件);
};

// The scene-switch routine shared by 切换场景 and 方法.
eng::Routine 场景切换例程(std::string 场景, eng::Callback<> 事件);
