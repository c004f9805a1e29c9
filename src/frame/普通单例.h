// Plain singleton base: the one instance of T, made by its parameterless constructor on first
// access and kept for the life of the app. Tests reset every singleton between cases.
#pragma once

#include <functional>
#include <vector>

namespace 单例重置 {
// Registers how to drop one singleton; run by 全部重置 in reverse order of creation.
void 登记(std::function<void()> 重置);
// Test-only: drops every singleton so the next access builds fresh ones. Screens never call it.
void 全部重置();
}  // namespace 单例重置

template <class T>
class 普通单例 {
  public:
    static T& 单例() {
        if (!_单例) {
            _单例 = new T();
            单例重置::登记([] {
                delete _单例;
                _单例 = nullptr;
            });
        }
        return *_单例;
    }
    // Whether the instance exists yet (does not create it).
    static bool 已创建() { return _单例 != nullptr; }

  protected:
    普通单例() = default;
    ~普通单例() = default;

  private:
    static inline T* _单例 = nullptr;
};
