// The two result buttons (see 结果按钮.h).
#include "ui/结果按钮.h"

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/面板.h"

// Only a reference to the panel is kept, so it must outlive this object. 已得分 may be empty, but a
// step is called unchecked, and an empty std::function throws.
结果按钮::结果按钮(面板& 面板, std::string 通过语, std::function<int()> 已得分, 步骤 各步)
    : 面板_(面板), 通过语_(std::move(通过语)), 已得分_(std::move(已得分)), 步骤_(std::move(各步)) {}

结果按钮::标题 结果按钮::标题表(测试阶段 阶段, 游戏模式 模式, int 重播次数) const {
    switch (阶段) {
        case 测试阶段::作答:
            return {"再听一遍（剩余" + std::to_string(重播次数) + "遍）", "确定提交"};
        case 测试阶段::失败:
            // Only a challenge run shows points, read afresh on each call, or 0 when no 已得分 was
            // given.
            if (模式 == 游戏模式::闯关)
                return {"看广告复活", "确定(" + std::to_string(已得分_ ? 已得分_() : 0) + "分)"};
            return {"看广告复活", "确定"};
        case 测试阶段::通过:
            return {通过语_, "确定"};
    }
    return {};
}

// A name the panel lacks, or an object without a Text, is skipped silently.
void 结果按钮::设文本(const char* 名称, const std::string& 文本) const {
    auto it = 面板_.UI对象.find(名称);
    if (it == 面板_.UI对象.end()) return;
    if (auto* t = it->second.对象->getComponent<eng::Text>()) t->text = 文本;
}

void 结果按钮::显示(测试阶段 阶段, 游戏模式 模式, int 重播次数) const {
    标题 t = 标题表(阶段, 模式, 重播次数);
    设文本("按钮1文本", t.按钮1);
    设文本("按钮2文本", t.按钮2);
}

void 结果按钮::设可交互(bool 可以) const {
    for (const char* 名称 : {"再听一遍", "提交"}) {
        auto it = 面板_.UI对象.find(名称);
        if (it == 面板_.UI对象.end()) continue;
        if (auto* b = it->second.对象->getComponent<eng::Button>()) b->interactable = 可以;
    }
}

void 结果按钮::过关后(游戏模式 模式) const {
    if (模式 == 游戏模式::闯关)
        步骤_.前进();
    else
        步骤_.关闭();
}

// The count belongs to the caller and is lowered in place. At 0 the press does nothing.
void 结果按钮::按钮1(测试阶段 阶段, 游戏模式 模式, int& 重播次数) const {
    switch (阶段) {
        case 测试阶段::作答:
            if (重播次数 <= 0) return;
            --重播次数;
            // The caption is rewritten before the replay starts: with 3 left, the press stores 2
            // and shows 2.
            设文本("按钮1文本", 标题表(阶段, 模式, 重播次数).按钮1);
            步骤_.重播();
            return;
        case 测试阶段::失败:
            步骤_.复活();
            return;
        case 测试阶段::通过:
            过关后(模式);
            return;
    }
}

void 结果按钮::按钮2(测试阶段 阶段, 游戏模式 模式) const {
    switch (阶段) {
        case 测试阶段::作答:
            步骤_.判定();
            return;
        case 测试阶段::失败:
            // Free play has no run to end, so confirming a failure just closes the panel.
            if (模式 == 游戏模式::闯关)
                步骤_.确认失败();
            else
                步骤_.关闭();
            return;
        case 测试阶段::通过:
            过关后(模式);
            return;
    }
}
