// The key set (see 按键组.h).
#include "ui/按键组.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "services/方法.h"
#include "ui/面板.h"

// Only keeps the reference: the panel passes itself while still under construction, so its objects
// must not be looked up here. The panel has to outlive the set.
按键组::按键组(面板& 面板, std::vector<std::string> 键名, 外观 各样子)
    : 面板_(面板), 键名_(std::move(键名)), 外观_(std::move(各样子)) {}

eng::GameObject* 按键组::键(const std::string& 名称) const {
    auto it = 面板_.UI对象.find(名称);
    return it == 面板_.UI对象.end() ? nullptr : it->second.对象;
}

// Asks the list of names given at construction, while 键 asks the panel's objects; a listed name
// may still have no object.
bool 按键组::有(const std::string& 名称) const {
    return std::find(键名_.begin(), 键名_.end(), 名称) != 键名_.end();
}

std::string 按键组::所属(const std::string& 名称) const {
    eng::GameObject* k = 键(名称);
    return k && k->parent() ? k->parent()->name() : std::string();
}

// Changes the picture only, never the picks; a key without an object or an image is skipped.
void 按键组::设样子(const std::string& 名称, 样子 新样子) const {
    eng::GameObject* k = 键(名称);
    if (!k) return;
    auto* img = k->getComponent<eng::Image>();
    if (!img) return;
    const 键图* 图 = &外观_.静止;
    switch (新样子) {
        case 样子::静止:
            break;
        case 样子::选中:
            图 = &外观_.选中;
            break;
        case 样子::错误:
            图 = &外观_.错误;
            break;
        case 样子::漏选:
            图 = 外观_.漏选.路径.empty() ? &外观_.错误 : &外观_.漏选;
            break;
        case 样子::正确:
            图 = 外观_.正确.路径.empty() ? &外观_.选中 : &外观_.正确;
            break;
    }
    // A prefix look needs the parent's name to complete its path, so a key without a parent keeps
    // its present picture.
    if (图->接父名 && !k->parent()) return;
    img->sprite =
        方法::单例().加载<eng::Sprite>(图->接父名 ? 图->路径 + k->parent()->name() : 图->路径);
}

void 按键组::设可交互(bool 可以) const {
    for (const auto& n : 键名_)
        if (eng::GameObject* k = 键(n))
            if (auto* b = k->getComponent<eng::Button>()) b->interactable = 可以;
}

bool 按键组::选了(const std::string& 名称) const {
    return std::find(已选_.begin(), 已选_.end(), 名称) != 已选_.end();
}

bool 按键组::切换(const std::string& 名称) {
    if (auto it = std::find(已选_.begin(), 已选_.end(), 名称); it != 已选_.end()) {
        // The look is set before the erase, since 名称 may refer to the very string being removed.
        // The other picks keep their order: 3, 7, 9 without 7 is 3, 9.
        设样子(名称, 样子::静止);
        已选_.erase(it);
        return false;
    }
    已选_.push_back(名称);
    设样子(名称, 样子::选中);
    return true;
}

void 按键组::复位() {
    // Replacing the token frees the old one, its sole owner being this member, so the weak
    // references of marks still loading expire.
    本轮_ = std::make_shared<int>(0);
    已选_.clear();
    for (const auto& n : 键名_) {
        设样子(n, 样子::静止);
        方法::单例().清理(键(n), 0);
    }
}

void 按键组::加标记(const std::string& 名称, const std::string& 模板, eng::Vec2 位置) {
    // The callback captures no this, only the weak token and a Ref to the key, so it can run after
    // the set itself is gone.
    std::weak_ptr<int> 轮 = 本轮_;
    eng::Ref<eng::GameObject> 键对象 = 键(名称);
    方法::单例().加载<eng::GameObject>(
        模板, eng::Callback<eng::GameObject*>(
                  [轮, 键对象, 位置](eng::GameObject* 标记) {
                      if (!标记) return;
                      // The set-up it belongs to is over, or its key or panel is gone.
                      if (轮.expired() || !键对象 || 键对象->isDestroying()) {
                          标记->destroy();
                          return;
                      }
                      // Parent first: the anchored position is relative to the key.
                      标记->setParent(键对象.get());
                      标记->rect().anchoredPosition = 位置;
                      标记->rect().localScale = {1, 1, 1};
                  },
                  "按键组::加标记"));
}
