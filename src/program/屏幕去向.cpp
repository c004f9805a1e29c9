// Where the screens lead (see 屏幕去向.h).
#include "program/屏幕去向.h"

#include "home/历史成绩.h"
#include "levels/选关.h"
#include "pitch/音感测试.h"
#include "rhythm/节奏感测试.h"
#include "ui/UI.h"

namespace {
constexpr const char* k音感测试 = "UI/音感测试/音感测试";
constexpr const char* k节奏感测试 = "UI/节奏感测试/节奏感测试";
constexpr const char* k选关 = "UI/选关/选择关卡";
}  // namespace

void 屏幕去向::打开自由体验() {
    UI::单例().显示面板<选关>(k选关, UI层级::底层,
                              eng::Callback<选关*>([](选关* p) { p->初始化(); }, "屏幕去向::选关"));
}

void 屏幕去向::打开历史成绩() {
    UI::单例().显示面板<历史成绩>(
        历史成绩::模板, UI层级::中层,
        eng::Callback<历史成绩*>([](历史成绩* p) { p->初始化(); }, "屏幕去向::历史成绩"));
}

面板* 屏幕去向::体验(测试种类 测试, int 关卡) {
    if (测试 == 测试种类::音感) {
        UI::单例().显示面板<音感测试>(
            k音感测试, UI层级::中层,
            eng::Callback<音感测试*>(
                [关卡](音感测试* p) { p->初始化(关卡, 游戏模式::自由体验, false); },
                "屏幕去向::音感测试"));
        return UI::单例().获取面板<面板>(k音感测试);
    }
    UI::单例().显示面板<节奏感测试>(
        k节奏感测试, UI层级::中层,
        eng::Callback<节奏感测试*>(
            [关卡](节奏感测试* p) { p->初始化(关卡, 游戏模式::自由体验, false); },
            "屏幕去向::节奏感测试"));
    return UI::单例().获取面板<面板>(k节奏感测试);
}
