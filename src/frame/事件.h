// The event centre: named events with no argument or one argument, and their listeners.
// A name's entry kind is fixed by its first add; a call of the other kind changes nothing and
// is logged.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/callback.h"
#include "frame/普通单例.h"

class 接口之事件 {
  public:
    virtual ~接口之事件() = default;
};

// 事件单位<> has listeners without argument; 事件单位<T> listeners taking a T.
template <class... T>
class 事件单位 : public 接口之事件 {
  public:
    explicit 事件单位(eng::Callback<T...> 首个) { 函数.add(std::move(首个)); }
    eng::CallbackChain<T...> 函数;
};

class 事件 : public 普通单例<事件> {
  public:
    std::map<std::string, std::unique_ptr<接口之事件>> 事件字典;

    void 添加监听事件(const std::string& 名称, eng::Callback<> 回调) {
        添加<>(名称, std::move(回调));
    }
    template <class T>
    void 添加监听事件(const std::string& 名称, eng::Callback<T> 回调) {
        添加<T>(名称, std::move(回调));
    }
    void 添加唯一监听事件(const std::string& 名称, eng::Callback<> 回调);
    void 移除唯一监听事件(const std::string& 名称) { 事件字典.erase(名称); }
    void 移除监听事件(const std::string& 名称, const eng::Callback<>& 回调) { 移除<>(名称, 回调); }
    template <class T>
    void 移除监听事件(const std::string& 名称, const eng::Callback<T>& 回调) {
        移除<T>(名称, 回调);
    }
    void 触发事件(const std::string& 名称) { 触发<>(名称); }
    template <class T>
    void 触发事件(const std::string& 名称, T 参数) {
        触发<T>(名称, std::move(参数));
    }
    void 清空事件中心() { 事件字典.clear(); }

  private:
    friend class 普通单例<事件>;
    事件() = default;

    static void 报告种类不符(const std::string& 名称);

    template <class... T>
    事件单位<T...>* 找(const std::string& 名称) {
        auto it = 事件字典.find(名称);
        if (it == 事件字典.end()) return nullptr;
        auto* 单位 = dynamic_cast<事件单位<T...>*>(it->second.get());
        if (!单位) 报告种类不符(名称);
        return 单位;
    }
    template <class... T>
    void 添加(const std::string& 名称, eng::Callback<T...> 回调) {
        if (!事件字典.count(名称)) {
            事件字典[名称] = std::make_unique<事件单位<T...>>(std::move(回调));
            return;
        }
        if (auto* 单位 = 找<T...>(名称)) 单位->函数.add(std::move(回调));
    }
    template <class... T>
    void 移除(const std::string& 名称, const eng::Callback<T...>& 回调) {
        if (auto* 单位 = 找<T...>(名称)) 单位->函数.removeLast(回调);
    }
    template <class... T>
    void 触发(const std::string& 名称, T... 参数) {
        if (auto* 单位 = 找<T...>(名称)) 单位->函数.invoke(参数...);
    }
};
