// The panel base of every screen. On creation it indexes the template's active controls and
// objects by object name and routes every button click to 点击 with the button's name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/keyboard.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_behaviour.h"

class 玩家;

// The (transform, object, layout rectangle) of a named object. In this engine an object is its
// own transform; the layout rectangle is none when the object has none.
struct 对象三元组 {
    eng::GameObject* 变换 = nullptr;
    eng::GameObject* 对象 = nullptr;
    eng::RectTransform* 布局 = nullptr;
};

class 面板 : public eng::Component {
  public:
    std::map<std::string, std::vector<eng::UIBehaviour*>> UI组件;
    std::map<std::string, 对象三元组> UI对象;
    eng::GameObject* t = nullptr;      // t: the panel root's transform (an object is its own)
    eng::RectTransform* rt = nullptr;  // rt: the root's layout rectangle, null without one
    eng::GameObject* g = nullptr;      // g: the panel root's scene object

    // The player record held by the resources singleton.
    ::玩家* 玩家() const;

    virtual void 点击(const std::string& 名称) { (void)名称; }
    virtual void 改变(const std::string& 名称, bool 选中) {
        (void)名称;
        (void)选中;
    }

    // A key pressed while this screen is the topmost one; true when the screen took it, so the
    // focus keys leave it alone. Screens with keys of their own override it.
    virtual bool 按键(const eng::KeyEvent& 键) {
        (void)键;
        return false;
    }
    // Presses the named button as a click on it would (nothing when it is not interactable).
    void 按下按钮(const std::string& 名称) const;
    // The button that Escape presses on this screen (its back button); empty: Escape does nothing.
    std::string 返回按钮;

    // Closes this screen: hides it under its own name, which destroys it.
    void 隐藏自己();

    // The creation step: runs when the panel manager attaches the panel.
    void awake() override;

  protected:
    template <class T>
    T* 获取UI(const std::string& 名称) const {
        auto it = UI组件.find(名称);
        if (it == UI组件.end()) return nullptr;
        for (auto* c : it->second)
            if (auto* found = dynamic_cast<T*>(c)) return found;
        return nullptr;
    }
};
