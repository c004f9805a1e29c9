// The keyboard focus: one button of the topmost screen at a time, moved in reading order (rows
// top to bottom, each left to right) and shown by a ring drawn above everything. The ring stays
// hidden until the focus is first moved, so pointer users never see it.
#pragma once

#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/selectable.h"
#include "frame/普通单例.h"

namespace eng {
class GameObject;
}

class 焦点 : public 普通单例<焦点> {
  public:
    // The topmost screen: a cover put last under the canvas (the rewarded video), else the last
    // shown panel of the highest layer that has one; null when nothing is shown.
    eng::GameObject* 顶层屏幕() const;
    // The shown buttons of the topmost screen, interactable or not, in reading order.
    std::vector<eng::Selectable*> 次序() const;

    // The focused button while it is shown on the topmost screen; null otherwise.
    eng::Selectable* 当前() const;
    // Moves `步` interactable buttons on (negative: back), wrapping round; with nothing focused
    // +1 takes the first and -1 the last.
    void 移动(int 步);
    // Focuses `按钮` (null: none), scrolls it into view inside a scroll view, shows the ring.
    void 设为(eng::Selectable* 按钮);
    // Presses the focused button (nothing when it is not interactable); false when none is.
    bool 按下();

    // Whether the ring is drawn now.
    bool 框可见() const;
    // The frame step: keeps the ring on the focused button, hides it when there is none.
    void 更新();

  private:
    friend class 普通单例<焦点>;
    焦点() = default;
    eng::GameObject* 框();

    eng::Ref<eng::Selectable> 当前_;
    eng::Ref<eng::GameObject> 框画布_, 框_;
};
