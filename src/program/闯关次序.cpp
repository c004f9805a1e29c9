// The challenge run's order (see 闯关次序.h).
#include "program/闯关次序.h"

#include "pitch/音感测试.h"
#include "records/玩家.h"
#include "records/资源.h"
#include "ui/UI.h"

namespace {
constexpr const char* k音感测试 = "UI/音感测试/音感测试";
constexpr const char* k节奏感测试 = "UI/节奏感测试/节奏感测试";
}  // namespace

void 闯关次序::预热() {
    预载(音感测试::所需());
}

void 闯关次序::开始() {
    UI::单例().显示面板<音感测试>(k音感测试, UI层级::中层,
                                  eng::Callback<音感测试*>(
                                      [](音感测试* p) {
                                          资源::单例().玩家->开始新闯关();  // the current run
                                          p->初始化(1, 0, 0);
                                      },
                                      "闯关次序::开始"));
}

void 闯关次序::音感测试完成(面板& 音感测试) {
    // Until the rhythm screen exists its template is missing: the panel manager logs a line and
    // the run ends with the pitch test.
    UI::单例().显示面板<面板>(k节奏感测试, UI层级::中层);
    UI::单例().隐藏面板(音感测试.g->name());
}

void 闯关次序::节奏感测试完成(面板& 节奏感测试) {
    UI::单例().隐藏面板(节奏感测试.g->name());
}
