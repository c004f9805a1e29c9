// The exercises' list (see 更多练习.h).
#include "exercises/更多练习.h"

#include "engine/ui/text.h"
#include "services/练习进度.h"
#include "services/语言.h"
#include "ui/导航.h"

namespace {
// Both loops below walk this list: a kind left out gets no level text, and pressing its button
// does nothing.
constexpr 练习种类 k列出[] = {练习种类::音程, 练习种类::和弦, 练习种类::音阶, 练习种类::音级,
                              练习种类::听写};
}  // namespace

void 更多练习::初始化() {
    for (练习种类 种类 : k列出) {
        auto it = UI对象.find(练习::名称(种类));
        if (it == UI对象.end()) continue;
        if (auto* 行 = it->second.对象->findChild("最高关卡"))
            if (auto* 字 = 行->getComponent<eng::Text>()) {
                std::string 新 = trf("已到第{0}关", 练习进度::最高关卡(种类));
                // update() comes here each frame, so the text is assigned only when it differs.
                if (字->text != 新) 字->text = std::move(新);
            }
    }
}

void 更多练习::点击(const std::string& 名称) {
    if (名称 == "返回") {
        隐藏自己();
        return;
    }
    for (练习种类 种类 : k列出)
        if (名称 == 练习::名称(种类)) {
            // With no current 导航 the press is dropped.
            if (auto* 去向 = 导航::当前()) 去向->打开练习(种类, 练习进度::最高关卡(种类));
            return;
        }
}
