// One row of a row list (行列表): its own index of the objects below it by name, typed access to
// their controls, and click handlers bound per row by button name.
#pragma once

#include <map>
#include <string>

#include "engine/core/callback.h"
#include "engine/scene/game_object.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

class 列表行 : public eng::Component {
  public:
    // The list index the row shows now; -1 while it waits as a spare.
    int 序号() const { return 序号_; }

    // The first object named 名称 below the row (depth first, an object before its children,
    // inactive ones included; the row's root is not searched, so a child may share its name).
    // A path "a/b" names the child b of the row's direct child a. Null when there is none.
    eng::GameObject* 对象(const std::string& 名称) const;
    template <class T>
    T* 获取(const std::string& 名称) const {
        eng::GameObject* o = 对象(名称);
        return o ? o->getComponent<T>() : nullptr;
    }
    eng::Text* 文本(const std::string& 名称) const;
    eng::Image* 图片(const std::string& 名称) const;
    eng::Button* 按钮(const std::string& 名称) const;

    // Sets what a click on this row's button(s) named 名称 does, replacing the earlier handler.
    // The list clears every handler when it re-binds the row to another index.
    void 点击(const std::string& 名称, eng::Callback<> 事件);

    // Indexes the row's objects and listens to every button below it (inactive ones included).
    void awake() override;

  private:
    friend class 行列表;
    void 按下(const std::string& 名称) const;

    std::map<std::string, eng::Ref<eng::GameObject>> 名称索引;
    std::map<std::string, eng::Callback<>> 点击事件;
    int 序号_ = -1;
};
