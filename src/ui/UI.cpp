// The panel manager (see UI.h).
#include "ui/UI.h"

#include <vector>

// Sets up the canvas and its four layers once, on construction. 显示面板 clones a template, 放到层级
// places the clone on a layer, and 面板字典 keeps the panel by name until 隐藏面板 destroys its object.
// 添加自定义事件 works apart from the panels and hooks pointer callbacks onto an object's trigger.
UI::UI() {
    画布根 = 加载资源::单例().加载<eng::GameObject>("UI/画布");
    if (!画布根) {
        // Nothing can be shown without the canvas: the game ends.
        eng::Engine::current().fail(
            "the canvas template \"UI/画布\" cannot be loaded; no screen can be shown without it");
        return;
    }
    画布 = &画布根->rect();
    // The canvas and layer pointers are raw, so they depend on the root outliving scene changes.
    画布根->setKeepAcrossLoads(true);
    底层 = 画布根->findChild("底层");
    中层 = 画布根->findChild("中层");
    上层 = 画布根->findChild("上层");
    弹层 = 画布根->findChild("弹层");
}

void UI::放到层级(eng::GameObject* 克隆, const std::string& 名称, UI层级 层级) {
    克隆->setName(名称);
    // A value outside the enum lands on 底层, whereas 获取层级对象 returns null for it.
    eng::GameObject* 层 = 底层;
    switch (static_cast<int>(层级)) {
        case 3:
            层 = 弹层;
            break;
        case 2:
            层 = 上层;
            break;
        case 1:
            层 = 中层;
            break;
        default:
            break;
    }
    if (层) 克隆->setParent(层);
    auto& r = 克隆->rect();
    // Done after setParent, since the position and offsets are relative to the parent. Zero
    // offsets make the clone fill its anchor area.
    r.localScale = {1, 1, 1};
    r.anchoredPosition = {0, 0};
    r.setOffsetMax({0, 0});
    r.setOffsetMin({0, 0});
}

void UI::隐藏面板(const std::string& 名称) {
    auto it = 面板字典.find(名称);
    if (it == 面板字典.end()) return;
    // The panel may already be gone with its object; its entry is erased either way.
    if (面板* p = it->second.get()) p->gameObject()->destroy();
    面板字典.erase(it);
}

eng::GameObject* UI::获取层级对象(UI层级 层级) const {
    switch (static_cast<int>(层级)) {
        case 0:
            return 底层;
        case 1:
            return 中层;
        case 2:
            return 上层;
        case 3:
            return 弹层;
        default:
            return nullptr;
    }
}

void UI::隐藏全部面板() {
    // Names are gathered first because 隐藏面板 erases from 面板字典, which would invalidate the iterator
    // of a loop over it.
    std::vector<std::string> 名单;
    for (auto& [名称, 项] : 面板字典)
        if (名称 != "UI/首页/首页") 名单.push_back(名称);
    for (auto& 名称 : 名单)
        隐藏面板(名称);
}

void UI::添加自定义事件(eng::Component* 控件, eng::PointerEventType 类型,
                        eng::Callback<eng::PointerEventData&> 事件) {
    添加自定义事件(控件->gameObject(), 类型, std::move(事件));
}

void UI::添加自定义事件(eng::GameObject* 控件, eng::PointerEventType 类型,
                        eng::Callback<eng::PointerEventData&> 事件) {
    auto* trigger = 控件->getComponent<eng::EventTrigger>();
    if (!trigger) trigger = 控件->addComponent<eng::EventTrigger>();
    // Each call adds its own entry, so callbacks added earlier for the same type remain.
    eng::EventTrigger::Entry entry{类型, {}};
    entry.callback.add(std::move(事件));
    trigger->entries.push_back(std::move(entry));
}
