// The panel manager: owns the canvas with its four layers, builds panels from templates on a
// layer, keeps the live ones by name and destroys them when hidden.
#pragma once

#include <map>
#include <string>

#include "engine/core/callback.h"
#include "engine/loop/engine.h"
#include "engine/ui/event_trigger.h"
#include "frame/普通单例.h"
#include "toolkit/加载资源.h"
#include "ui/面板.h"

enum class UI层级 : int { 底层 = 0, 中层 = 1, 上层 = 2, 弹层 = 3 };

class UI : public 普通单例<UI> {
  public:
    std::map<std::string, eng::Ref<面板>> 面板字典;
    eng::RectTransform* 画布 = nullptr;

    template <class T>
    void 显示面板(const std::string& 名称, UI层级 层级, eng::Callback<T*> 事件 = {}) {
        if (auto it = 面板字典.find(名称); it != 面板字典.end() && it->second) {
            if (事件) 事件(dynamic_cast<T*>(it->second.get()));
            return;
        }
        eng::GameObject* 克隆 = 加载资源::单例().加载<eng::GameObject>(名称);
        if (!克隆) return;  // the asset store has named it
        放到层级(克隆, 名称, 层级);
        T* 新面板 = 克隆->addComponent<T>();
        if (事件) 事件(新面板);
        面板字典[名称] = 新面板;
    }
    void 隐藏面板(const std::string& 名称);
    template <class T>
    T* 获取面板(const std::string& 名称) const {
        auto it = 面板字典.find(名称);
        return it == 面板字典.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    eng::GameObject* 获取层级对象(UI层级 层级) const;
    void 隐藏全部面板();

    static void 添加自定义事件(eng::Component* 控件, eng::PointerEventType 类型,
                               eng::Callback<eng::PointerEventData&> 事件);
    static void 添加自定义事件(eng::GameObject* 控件, eng::PointerEventType 类型,
                               eng::Callback<eng::PointerEventData&> 事件);

    // The canvas root object.
    eng::GameObject* 画布对象() const { return 画布根; }

  private:
    friend class 普通单例<UI>;
    UI();
    void 放到层级(eng::GameObject* 克隆, const std::string& 名称, UI层级 层级);

    eng::GameObject* 画布根 = nullptr;
    eng::GameObject* 底层 = nullptr;
    eng::GameObject* 中层 = nullptr;
    eng::GameObject* 上层 = nullptr;
    eng::GameObject* 弹层 = nullptr;
};
