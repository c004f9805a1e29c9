// The object pool: idle scene objects parked by key (a template path) and handed out again
// instead of cloning the template anew.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "engine/core/callback.h"
#include "engine/scene/game_object.h"
#include "frame/普通单例.h"

class 对象池数据 {
  public:
    对象池数据(eng::GameObject* 对象, eng::GameObject* 对象池);
    void 存入(eng::GameObject* 对象);
    eng::GameObject* 取出();  // the oldest idle object; the bucket must not be empty

    eng::Ref<eng::GameObject> 父元素;
    std::deque<eng::Ref<eng::GameObject>> 列表;
};

class 对象池 : public 普通单例<对象池> {
  public:
    std::map<std::string, 对象池数据> 对象字典;
    eng::Ref<eng::GameObject> 对象容器;

    eng::GameObject* 取出对象(const std::string& 名称);
    void 取出对象(const std::string& 名称, eng::Callback<eng::GameObject*> 事件);
    void 存入对象(const std::string& 名称, eng::GameObject* 对象);

  private:
    friend class 普通单例<对象池>;
    对象池() = default;
    bool 有空闲(const std::string& 名称);
};
