// The asset loader: assets by path, at once or in a later frame; templates always as clones.
#pragma once

#include <string>

#include "frame/mono.h"
#include "frame/普通单例.h"
#include "toolkit/资源种类.h"

class 加载资源 : public 普通单例<加载资源> {
  public:
    template <class T>
    资源结果<T> 加载(const std::string& 名称) {
        return 交出资源<T>(eng::Engine::current().assets().load<T>(名称));
    }
    // The callback receives what 加载 would return, in a later frame; the wait runs on the hub.
    template <class T>
    void 异步加载(const std::string& 名称, eng::Callback<资源结果<T>> 事件) {
        monom::单例().开启携程(异步加载内容<T>(名称, std::move(事件)));
    }

  private:
    friend class 普通单例<加载资源>;
    加载资源() = default;
    template <class T>
    static eng::Routine 异步加载内容(std::string 名称, eng::Callback<资源结果<T>> 事件) {
        return 异步加载例程<T>(std::move(名称), std::move(事件));
    }
};
