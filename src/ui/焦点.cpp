// The keyboard focus and its ring (see 焦点.h).
#include "ui/焦点.h"

#include <algorithm>

#include "engine/loop/engine.h"
#include "engine/ui/canvas_bounds.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "ui/UI.h"

namespace {

constexpr float k外距 = 8;   // how far the ring stands off the button
constexpr float k外宽 = 10;  // the dark outer line, so the ring shows on light faces too
constexpr float k内宽 = 6;   // the bright inner line
constexpr eng::Color k外色{0.06f, 0.07f, 0.10f, 0.9f};
constexpr eng::Color k内色{0.16f, 0.83f, 1.0f, 1};  // cyan: apart from every face colour

bool 显示着(const eng::GameObject* o) {
    for (; o; o = o->parent())
        if (!o->activeSelf() || o->isDestroying()) return false;
    return true;
}

// The last shown panel on a layer: other things on a layer (the save notice) are not screens.
eng::GameObject* 最后显示的面板(eng::GameObject* 层) {
    for (size_t i = 层->childCount(); i-- > 0;)
        if (eng::GameObject* c = 层->child(i); 显示着(c) && c->getComponent<面板>()) return c;
    return nullptr;
}

bool 在下面(const eng::GameObject* o, const eng::GameObject* 根) {
    for (; o; o = o->parent())
        if (o == 根) return true;
    return false;
}

// Four bars along the inside of `框`'s edges, `宽` thick.
void 加边(eng::World& world, eng::GameObject* 框, float 宽, eng::Color 色) {
    struct 边 {
        const char* 名;
        eng::Vec2 锚小, 锚大, 支点, 尺寸;
    };
    const 边 边们[] = {{"上", {0, 1}, {1, 1}, {0.5f, 1}, {0, 宽}},
                       {"下", {0, 0}, {1, 0}, {0.5f, 0}, {0, 宽}},
                       {"左", {0, 0}, {0, 1}, {0, 0.5f}, {宽, 0}},
                       {"右", {1, 0}, {1, 1}, {1, 0.5f}, {宽, 0}}};
    for (const 边& b : 边们) {
        auto* o = world.create(b.名, 框);
        auto& r = o->rect();
        r.anchorMin = b.锚小;
        r.anchorMax = b.锚大;
        r.pivot = b.支点;
        r.anchoredPosition = {0, 0};
        r.sizeDelta = b.尺寸;
        auto* img = o->addComponent<eng::Image>();
        img->color = 色;
        img->raycastTarget = false;
    }
}

// A button in a scroll view is scrolled into its viewport (the innermost one), so a long list can
// be walked: the rows beyond the focused one come into view and can be focused next.
void 滚入视野(eng::GameObject* o) {
    for (eng::GameObject* a = o->parent(); a; a = a->parent()) {
        auto* view = a->getComponent<eng::ScrollRect>();
        if (!view) continue;
        eng::GameObject* content = view->contentObject();
        if (!view->vertical || !content) return;
        eng::layoutWorld(eng::Engine::current().world());
        const eng::Rect v = eng::canvasBounds(*a), b = eng::canvasBounds(*o);
        float dy = 0;
        if (b.y + b.h > v.y + v.h)
            dy = (v.y + v.h) - (b.y + b.h);  // above the top edge: the content moves down
        else if (b.y < v.y)
            dy = v.y - b.y;  // below the bottom edge: the content moves up
        if (dy == 0) return;
        content->rect().anchoredPosition.y += dy;
        view->clamp();
        return;
    }
}

}  // namespace

eng::GameObject* 焦点::顶层屏幕() const {
    if (!UI::已创建()) return nullptr;
    UI& ui = UI::单例();
    eng::GameObject* 画布 = ui.画布对象();
    if (!画布 || !显示着(画布)) return nullptr;
    const eng::GameObject* 层们[] = {ui.获取层级对象(UI层级::底层), ui.获取层级对象(UI层级::中层),
                                     ui.获取层级对象(UI层级::上层), ui.获取层级对象(UI层级::弹层)};
    for (size_t i = 画布->childCount(); i-- > 0;) {
        eng::GameObject* c = 画布->child(i);
        if (!显示着(c)) continue;
        if (std::find(std::begin(层们), std::end(层们), c) == std::end(层们)) return c;
        if (eng::GameObject* 面 = 最后显示的面板(c)) return 面;
    }
    return nullptr;
}

std::vector<eng::Selectable*> 焦点::次序() const {
    eng::GameObject* 屏 = 顶层屏幕();
    if (!屏) return {};
    eng::layoutWorld(eng::Engine::current().world());
    struct 项 {
        eng::Selectable* 按钮;
        eng::Rect 框;
    };
    std::vector<项> 项们;
    屏->walk([&](eng::GameObject& o) {
        if (o.isDestroying() || !o.placement.onCanvas) return;
        for (const auto& c : o.components())
            if (auto* s = dynamic_cast<eng::Selectable*>(c.get()); s && s->enabled())
                项们.push_back({s, eng::canvasBounds(o)});
    });
    // Rows: by top edge, highest first; a button whose middle lies within the first button's
    // height of the row joins that row. Each row then reads left to right.
    std::stable_sort(项们.begin(), 项们.end(),
                     [](const 项& a, const 项& b) { return a.框.y + a.框.h > b.框.y + b.框.h; });
    std::vector<eng::Selectable*> 结果;
    for (size_t i = 0; i < 项们.size();) {
        const eng::Rect 首 = 项们[i].框;
        size_t j = i + 1;
        while (j < 项们.size() && 项们[j].框.center().y >= 首.y)
            ++j;
        std::stable_sort(项们.begin() + static_cast<long>(i), 项们.begin() + static_cast<long>(j),
                         [](const 项& a, const 项& b) { return a.框.x < b.框.x; });
        for (size_t k = i; k < j; ++k)
            结果.push_back(项们[k].按钮);
        i = j;
    }
    return 结果;
}

eng::Selectable* 焦点::当前() const {
    eng::Selectable* s = 当前_.get();
    if (!s || !显示着(s->gameObject()) || !s->enabled()) return nullptr;
    eng::GameObject* 屏 = 顶层屏幕();
    return 屏 && 在下面(s->gameObject(), 屏) ? s : nullptr;
}

void 焦点::移动(int 步) {
    std::vector<eng::Selectable*> 全 = 次序();
    const long n = static_cast<long>(全.size());
    if (n == 0 || 步 == 0) return;
    auto 在 = std::find(全.begin(), 全.end(), 当前());
    long i = 在 == 全.end() ? (步 > 0 ? -1 : n) : 在 - 全.begin();
    const long 向 = 步 > 0 ? 1 : -1;
    for (int 剩 = 步 > 0 ? 步 : -步; 剩 > 0; --剩) {
        // The next interactable one; when none is, the focus stays where it is.
        long j = i;
        for (long t = 0; t < n; ++t) {
            j = ((j + 向) % n + n) % n;
            if (全[static_cast<size_t>(j)]->interactable) break;
        }
        if (!全[static_cast<size_t>(j)]->interactable) return;
        i = j;
    }
    设为(全[static_cast<size_t>(i)]);
}

void 焦点::设为(eng::Selectable* 按钮) {
    当前_ = 按钮;
    if (按钮) 滚入视野(按钮->gameObject());
    更新();
}

bool 焦点::按下() {
    eng::Selectable* s = 当前();
    if (!s) return false;
    s->press();
    return true;
}

bool 焦点::框可见() const {
    return 框画布_ && 框画布_->activeSelf() && 当前();
}

eng::GameObject* 焦点::框() {
    if (框_) return 框_.get();
    eng::World& world = eng::Engine::current().world();
    // A canvas of its own, made after the app's, so the ring draws above every screen and cover.
    auto* 画布 = world.create("焦点画布");
    画布->addComponent<eng::Canvas>();
    画布->setKeepAcrossLoads(true);
    画布->rect().anchorMin = {0, 0};
    画布->rect().anchorMax = {1, 1};
    画布->rect().sizeDelta = {0, 0};
    auto* 框 = world.create("焦点框", 画布);
    框->rect().anchorMin = 框->rect().anchorMax = 框->rect().pivot = {0, 0};
    加边(world, 框, k外宽, k外色);
    auto* 内 = world.create("内框", 框);
    内->rect().anchorMin = {0, 0};
    内->rect().anchorMax = {1, 1};
    内->rect().sizeDelta = {0, 0};
    内->rect().setOffsetMin({2, 2});
    内->rect().setOffsetMax({-2, -2});
    加边(world, 内, k内宽, k内色);
    框画布_ = 画布;
    框_ = 框;
    return 框;
}

void 焦点::更新() {
    eng::Selectable* s = 当前();
    if (!s) {
        当前_ = nullptr;
        if (框画布_) 框画布_->setActive(false);
        return;
    }
    eng::GameObject* 环 = 框();
    框画布_->setActive(true);
    eng::layoutWorld(eng::Engine::current().world());
    const eng::Rect b = eng::canvasBounds(*s->gameObject());
    环->rect().anchoredPosition = {b.x - k外距, b.y - k外距};
    环->rect().sizeDelta = {b.w + 2 * k外距, b.h + 2 * k外距};
}
