// Filling, ordering and re-binding the rows of a row list (see 行列表.h).
#include "ui/行列表.h"

#include "engine/ui/layout_group.h"
#include "services/方法.h"

行列表::行列表(std::string 行模板_, 设置回调 设置_, 克隆源 源_)
    : 行模板(std::move(行模板_)), 设置(std::move(设置_)), 源(std::move(源_)) {
    wantUpdates();
    if (!源)
        源 = 克隆源(
            [](const std::string& 模板, eng::Callback<eng::GameObject*> 交付) {
                方法::单例().加载<eng::GameObject>(模板, std::move(交付));
            },
            "方法::加载");
}

void 行列表::awake() {
    竖排 = gameObject()->getComponent<eng::VerticalLayoutGroup>();
    if (!竖排) 竖排 = gameObject()->addComponent<eng::VerticalLayoutGroup>();
    基准上边距 = 竖排->paddingTop;
    基准下边距 = 竖排->paddingBottom;
}

void 行列表::update() {
    if (算窗口() != 窗口) 刷新();  // scrolled, or the view changed size
}

void 行列表::设置行数(int 行数) {
    行数_ = std::max(0, 行数);
    刷新();
}

void 行列表::请求(int 序号) {
    if (序号 >= 行数_) 设置行数(序号 + 1);
}

列表行* 行列表::行(int 序号) const {
    auto it = 活行.find(序号);
    return it == 活行.end() ? nullptr : it->second;
}

行范围 行列表::看见的行() const {
    auto 视口 = 读视口(*gameObject());
    if (!视口) return {0, 行数_ - 1};
    if (!行高) return {};
    return 可见行(排布(), 行数_, 视口->已滚, 视口->视高, 0);
}

行排布 行列表::排布() const {
    return {行高.value_or(0), 竖排->spacing, 基准上边距, 基准下边距};
}

行范围 行列表::算窗口() const {
    auto 视口 = 读视口(*gameObject());
    if (!视口) return {0, 行数_ - 1};               // not in a scroll view: every row
    if (!行高) return {0, std::min(0, 行数_ - 1)};  // the first row tells the height
    return 可见行(排布(), 行数_, 视口->已滚, 视口->视高, 余量);
}

void 行列表::刷新() {
    更新窗口();
    填充();
    排列();
}

void 行列表::更新窗口() {
    if (行高) {
        // The container is as tall as the whole list (set before reading the scroll position,
        // which depends on it when the container's pivot is not at its top).
        eng::RectTransform& r = gameObject()->rect();
        float 跨 = r.anchorMax.y - r.anchorMin.y;
        eng::GameObject* 父 = gameObject()->parent();
        float 父高 = 跨 == 0 || !父 ? 0 : 布局矩形(*父).h;
        r.sizeDelta.y = 排布().总高(行数_) - 跨 * 父高;
    }
    窗口 = 算窗口();
    for (auto it = 活行.begin(); it != 活行.end();) {
        if (窗口.含(it->first)) {
            ++it;
        } else {
            收起(it->second);
            it = 活行.erase(it);
        }
    }
}

void 行列表::填充() {
    // Never more rows, made or coming, than the window holds: clones still coming for indexes
    // scrolled away become spares for the others.
    size_t 将有 = 活行.size() + 备用.size() + 待到.size();
    for (int i = 窗口.首; i <= 窗口.尾; ++i) {
        if (活行.count(i) || 待到.count(i)) continue;
        if (!备用.empty()) {
            列表行* 行 = 备用.back();
            备用.pop_back();
            绑定(行, i);
        } else if (!无模板 && 将有 < static_cast<size_t>(窗口.个数())) {
            请求克隆(i);
            ++将有;
        }
    }
}

void 行列表::排列() {
    // Rows go last in the container in index order. A row is shown only while every row before
    // it in the window is there, so a row never stands in the place of one still coming.
    int 下一个 = 窗口.首;
    for (auto& [i, 行] : 活行) {
        eng::GameObject* o = 行->gameObject();
        o->setParent(gameObject());
        o->setActive(i == 下一个);
        if (i == 下一个) ++下一个;
    }
    if (!行高) return;
    // The vertical list stacks the shown rows; its padding stands for the rows above and below.
    行排布 p = 排布();
    行范围 显示{窗口.首, 下一个 - 1};
    竖排->paddingTop = p.行顶(窗口.首);
    竖排->paddingBottom = p.总高(行数_) - 竖排->paddingTop - p.跨度(显示);
}

void 行列表::收起(列表行* 行) {
    行->序号_ = -1;
    行->点击事件.clear();
    行->gameObject()->setActive(false);
    备用.push_back(行);
}

void 行列表::绑定(列表行* 行, int 序号) {
    行->序号_ = 序号;
    行->点击事件.clear();
    活行[序号] = 行;
    设置(*行, 序号);
}

void 行列表::请求克隆(int 序号) {
    待到.insert(序号);
    eng::Ref<行列表> 列表 = this;
    源(行模板, eng::Callback<eng::GameObject*>(
                   [列表, 序号](eng::GameObject* 克隆) {
                       行列表* l = 列表.get();
                       if (l && !l->gameObject()->isDestroying()) {
                           l->收到(序号, 克隆);
                       } else if (克隆) {
                           克隆->destroy();  // the list is gone: never attach it
                       }
                   },
                   "行列表::收到"));
}

void 行列表::收到(int 序号, eng::GameObject* 克隆) {
    待到.erase(序号);
    if (!克隆) {
        无模板 = true;
        return;
    }
    克隆->setParent(gameObject());
    auto* 行 = 克隆->addComponent<列表行>();
    if (!行高) 行高 = 克隆->rect().sizeDelta.y * 克隆->rect().localScale.y;
    更新窗口();
    if (窗口.含(序号) && !活行.count(序号)) {
        绑定(行, 序号);
    } else {
        收起(行);
    }
    填充();
    排列();
}
