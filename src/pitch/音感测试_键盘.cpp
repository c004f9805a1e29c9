// Pitch test from the computer keyboard: a piano key's computer key presses it as a click does,
// Space presses button 1 and Return button 2 (whatever has the focus), F1 shows or hides the
// labels: each key's computer key in small, quiet type, and each white key's note name.
#include "engine/loop/engine.h"
#include "engine/ui/text.h"
#include "pitch/音感测试.h"
#include "services/方法.h"
#include "ui/琴键键位.h"

namespace {
constexpr const char* k偏好 = "键位提示";

// A label on the keyboard at the key's place: `下移` below the key's top edge, `高` high.
void 放在键上(eng::GameObject* 标签, const eng::GameObject& 键, float 下移, float 高) {
    const eng::RectTransform& k = 键.rect();
    auto& r = 标签->rect();
    r.anchorMin = k.anchorMin;
    r.anchorMax = k.anchorMax;
    r.pivot = {0.5f, 1};
    // The key's top edge, whatever its pivot.
    float 顶 = k.anchoredPosition.y + k.sizeDelta.y * (1 - k.pivot.y);
    float 中 = k.anchoredPosition.x + k.sizeDelta.x * (0.5f - k.pivot.x);
    r.anchoredPosition = {中, 顶 - 下移};
    r.sizeDelta = {k.sizeDelta.x - 8, 高};
}

eng::Text* 加文本(eng::GameObject* 组, const std::string& 名, const std::string& 字, int 大小,
                  eng::Color 色) {
    auto* o = eng::Engine::current().world().create(名, 组);
    auto* t = o->addComponent<eng::Text>();
    t->text = 字;
    t->fontSize = 大小;
    t->color = 色;
    t->wrap = false;
    return t;
}
}  // namespace

bool 音感测试::显示键位() {
    return eng::Engine::current().prefs().getInt(k偏好, 1) != 0;
}

void 音感测试::建键位提示() {
    auto 键盘 = UI对象.find("键盘");
    if (键盘 == UI对象.end()) return;
    // Drawn after both rows of keys, so the labels lie on the black keys too; no label takes a
    // click (text is no raycast target), and a key's own children stay its marks alone.
    键位提示_ = eng::Engine::current().world().create("键位提示", 键盘->second.对象);
    auto& r = 键位提示_->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    const eng::Color 键位色 = 方法::单例().颜色转换("9AA3AE");
    const eng::Color 音名色 = 方法::单例().颜色转换("5F6875");
    for (const auto& k : 琴键键位::全部()) {
        auto it = UI对象.find(std::to_string(k.琴键));
        if (it == UI对象.end()) continue;
        const eng::GameObject& 键 = *it->second.对象;
        const float 高 = 键.rect().sizeDelta.y;
        // Clear of the picked dot, the verdict mark (50 to 130 above the bottom) and the face.
        auto* 键位 =
            加文本(键位提示_, "键位" + std::to_string(k.琴键), k.标签, k.黑键 ? 24 : 28, 键位色);
        if (k.黑键) {
            放在键上(键位->gameObject(), 键, 高 - 46, 36);
            continue;
        }
        放在键上(键位->gameObject(), 键, 212, 36);
        auto* 音名 = 加文本(键位提示_, "音名" + std::to_string(k.琴键), k.音名, 28, 音名色);
        放在键上(音名->gameObject(), 键, 高 - 46, 40);
    }
    键位提示_->setActive(显示键位());
}

void 音感测试::切换键位提示() {
    bool 显示 = !显示键位();
    eng::Engine::current().prefs().setInt(k偏好, 显示 ? 1 : 0);
    if (键位提示_) 键位提示_->setActive(显示);
}

bool 音感测试::按键(const eng::KeyEvent& 键) {
    using S = eng::Scancode;
    if (auto k = 琴键键位::琴键之于(键.scancode)) {
        按下按钮(std::to_string(*k));  // the click's own rules: picks only while keys are playable
        return true;
    }
    switch (键.scancode) {
        case S::Space:
            按下按钮("再听一遍");
            return true;
        case S::Return:
        case S::KeypadEnter:
            按下按钮("提交");
            return true;
        case S::F1:
            切换键位提示();
            return true;
        default:
            return false;
    }
}
