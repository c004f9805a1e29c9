// Scene-component singleton base: the one component of class T, on a new object named after
// the class and kept across scene loads, made on first access and again if that object was
// destroyed. T names its object through `static constexpr const char* 类名`.
#pragma once

#include "engine/loop/engine.h"
#include "engine/scene/object.h"
#include "frame/普通单例.h"

template <class T>
class 继承单例 : public eng::Component {
  public:
    static T& 单例() {
        T* live = _单例.get();
        if (!live || live->gameObject()->isDestroying()) {
            auto& world = eng::Engine::current().world();
            eng::GameObject* obj = world.create(T::类名);
            obj->setKeepAcrossLoads(true);
            live = obj->template addComponent<T>();
            _单例 = live;
            单例重置::登记([] { _单例 = eng::Ref<T>(); });
        }
        return *live;
    }

  private:
    static inline eng::Ref<T> _单例;
};
