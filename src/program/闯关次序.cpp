// The challenge run's order (see 闯关次序.h).
#include "program/闯关次序.h"

#include "pitch/音感测试.h"
#include "records/存档.h"
#include "records/玩家.h"
#include "records/资源.h"
#include "rhythm/节奏感测试.h"
#include "ui/UI.h"

namespace {
constexpr const char* k音感测试 = "UI/音感测试/音感测试";
constexpr const char* k节奏感测试 = "UI/节奏感测试/节奏感测试";
}  // namespace

void 闯关次序::预热() {
    所需资源 r = 音感测试::所需();
    所需资源 节奏 = 节奏感测试::所需();
    r.模板.insert(r.模板.end(), 节奏.模板.begin(), 节奏.模板.end());
    r.声音.insert(r.声音.end(), 节奏.声音.begin(), 节奏.声音.end());
    预载(std::move(r));
}

void 闯关次序::开始() {
    UI::单例().显示面板<音感测试>(k音感测试, UI层级::中层,
                                  eng::Callback<音感测试*>(
                                      [](音感测试* p) {
                                          资源::单例().玩家->开始新闯关();  // the current run
                                          p->初始化(1, 游戏模式::闯关, false);
                                      },
                                      "闯关次序::开始"));
}

void 闯关次序::通过已记下() {
    存档::单例().保存存档();
}

void 闯关次序::音感测试完成(面板& 音感测试, bool 通过) {
    // The rhythm test of the same run, from level 1; the pitch test closes itself.
    UI::单例().显示面板<节奏感测试>(
        k节奏感测试, UI层级::中层,
        eng::Callback<节奏感测试*>([](节奏感测试* p) { p->初始化(1, 游戏模式::闯关, false); },
                                   "闯关次序::节奏感测试"));
    UI::单例().隐藏面板(音感测试.g->name());
    if (通过) 存档::单例().保存存档();
}

void 闯关次序::节奏感测试完成(面板& 节奏感测试, bool 通过) {
    (void)通过;  // the run's end is saved either way
    存档::单例().保存存档();
    UI::单例().隐藏面板(节奏感测试.g->name());
}

void 闯关次序::中途结束(面板& 测试) {
    // What a closed window leaves is the save file: the record is read back from it, so the
    // part of the run never saved (a run without a recorded pass, its being the current one)
    // does not reach a later save either.
    if (资源::已创建() && 资源::单例().玩家) *资源::单例().玩家 = 存档::单例().读取存档();
    UI::单例().隐藏面板(测试.g->name());
}
