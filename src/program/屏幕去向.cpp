// Where the screens lead (see 屏幕去向.h).
#include "program/屏幕去向.h"

#include "exercises/更多练习.h"
#include "exercises/练习面板.h"
#include "home/历史成绩.h"
#include "home/弱项分析.h"
#include "home/练习弱项.h"
#include "home/设置.h"
#include "levels/选关.h"
#include "pitch/音感测试.h"
#include "rhythm/节奏感测试.h"
#include "services/作答记录.h"
#include "services/作答读取.h"
#include "services/弱项练习.h"
#include "services/方法.h"
#include "services/练习进度.h"
#include "services/语言.h"
#include "ui/UI.h"

namespace {
// 体验 shows a panel and then looks it up by the same path, so both calls must use one constant.
// Practice and free play share these paths too, and differ only in the call made on the panel.
constexpr const char* k音感测试 = "UI/音感测试/音感测试";
constexpr const char* k节奏感测试 = "UI/节奏感测试/节奏感测试";
constexpr const char* k选关 = "UI/选关/选择关卡";
}  // namespace

// Goes on 底层, where the home panel also sits. 更多练习 is the other screen here on that layer; the
// rest open on 中层.
void 屏幕去向::打开自由体验() {
    UI::单例().显示面板<选关>(k选关, UI层级::底层,
                              eng::Callback<选关*>([](选关* p) { p->初始化(); }, "屏幕去向::选关"));
}

void 屏幕去向::打开历史成绩() {
    UI::单例().显示面板<历史成绩>(
        历史成绩::模板, UI层级::中层,
        eng::Callback<历史成绩*>([](历史成绩* p) { p->初始化(); }, "屏幕去向::历史成绩"));
}

void 屏幕去向::打开设置() {
    UI::单例().显示面板<设置>(设置::模板, UI层级::中层,
                              eng::Callback<设置*>([](设置* p) { p->初始化(); }, "屏幕去向::设置"));
}

void 屏幕去向::打开弱项分析() {
    UI::单例().显示面板<弱项分析>(
        弱项分析::模板, UI层级::中层,
        eng::Callback<弱项分析*>([](弱项分析* p) { p->初始化(); }, "屏幕去向::弱项分析"));
}

// One reading of the log decides the weights, the test and the even draw. The notes are drawn
// before the panel is asked for, and the callbacks capture them by value, so they hold no
// reference to locals of this call.
void 屏幕去向::开始弱项练习() {
    const 作答读数 读 = 读作答(统计范围::全部, true);
    const 弱项统计& s = 读.统计;
    const auto 权 = 弱项练习::算权重(s, 读.音感表, 读.节奏表, 作答记录::单例().现在毫秒());
    const 测试种类 测试 = 弱项练习::该练(s);
    // The 30 is written out in the log line and the caption below, so a change to 最少作答 must be
    // made there as well.
    const bool 均匀 = s.作答数(测试) < 弱项练习::最少作答;
    // 整理中 is tested first, here and for the caption: a count taken while the log is being brought
    // up to date must not be reported as too few answers.
    if (s.整理中)
        eng::Engine::current().log().info(
            "practice: the answer log is being brought up to date, the notes are drawn evenly");
    else if (均匀)
        eng::Engine::current().log().info(
            "practice: fewer than 30 answers in the log, the notes are drawn evenly");
    const std::string 说明 = s.整理中 ? tr("正在整理作答记录…")
                             : 均匀   ? tr("练习：作答不到30次，均匀出题")
                                      : tr("弱项练习");
    // The game's one generator draws the seed, so a seeded run repeats its practice too.
    std::mt19937 rng(static_cast<uint32_t>(方法::单例().随机数(0, 1 << 30)));
    if (测试 == 测试种类::音感) {
        auto 音 = 弱项练习::抽琴键(权, 弱项练习::音感音数, rng);
        // 播放测试音 sounds the list from front to back, so this shuffle sets the order the player
        // hears.
        std::shuffle(音.begin(), 音.end(), rng);
        UI::单例().显示面板<音感测试>(k音感测试, UI层级::中层,
                                      eng::Callback<音感测试*>(
                                          [音, 说明, 均匀](音感测试* p) {
                                              // Filled in before 初始化练习 runs. 音感测试::设置 keeps this
                                              // list only when its 复用 is true; otherwise it draws
                                              // new notes over it.
                                              p->当前关卡音色 = 音;
                                              p->初始化练习(static_cast<int>(音.size()), 说明,
                                                            均匀);
                                          },
                                          "屏幕去向::音感练习"));
    } else {
        auto 型 = 弱项练习::抽节拍(权, 弱项练习::节奏音数, rng);
        UI::单例().显示面板<节奏感测试>(k节奏感测试, UI层级::中层,
                                        eng::Callback<节奏感测试*>(
                                            [型, 说明, 均匀](节奏感测试* p) {
                                                p->当前关卡音色 = 型;
                                                // The level is a fixed 3 here, whereas the pitch
                                                // branch passes the number of notes drawn.
                                                p->初始化练习(3, 说明, 均匀);
                                            },
                                            "屏幕去向::节奏感练习"));
    }
}

void 屏幕去向::打开练习弱项() {
    UI::单例().显示面板<练习弱项>(
        练习弱项::模板, UI层级::中层,
        eng::Callback<练习弱项*>([](练习弱项* p) { p->初始化(); }, "屏幕去向::练习弱项"));
}

void 屏幕去向::开始练习弱项(练习种类 种类) {
    // The figures only: an exercise has no review schedule.
    const 弱项统计 s = 读作答(统计范围::全部).统计;
    // The kind's numeric value is the index, so 练习 must have a place for each kind, in the enum's
    // order.
    auto 权 = 弱项练习::算练习权重(s.练习[static_cast<size_t>(种类)]);
    if (权.均匀)
        eng::Engine::current().log().info(std::string("practice: fewer than 30 answers of ") +
                                          练习::英文名(种类) +
                                          " in the log, the questions are drawn evenly");
    const int 关卡 = 练习进度::最高关卡(种类);
    UI::单例().显示面板<练习面板>(
        练习面板::模板之于(种类), UI层级::中层,
        eng::Callback<练习面板*>([种类, 关卡, 权](练习面板* p) { p->开始练习(种类, 关卡, 权); },
                                 "屏幕去向::练习弱项练习"));
    预载(练习面板::所需());
}

void 屏幕去向::打开更多练习() {
    UI::单例().显示面板<更多练习>(
        更多练习::模板, UI层级::底层,
        eng::Callback<更多练习*>([](更多练习* p) { p->初始化(); }, "屏幕去向::更多练习"));
    预载(练习面板::所需());  // the exercises' templates and tones while the list is read
}

void 屏幕去向::打开练习(练习种类 种类, int 关卡) {
    UI::单例().显示面板<练习面板>(
        练习面板::模板之于(种类), UI层级::中层,
        eng::Callback<练习面板*>([种类, 关卡](练习面板* p) { p->开始(种类, 关卡); },
                                 "屏幕去向::练习"));
}

// Any kind other than 音感 opens the rhythm test.
面板* 屏幕去向::体验(测试种类 测试, int 关卡) {
    if (测试 == 测试种类::音感) {
        UI::单例().显示面板<音感测试>(
            k音感测试, UI层级::中层,
            eng::Callback<音感测试*>(
                [关卡](音感测试* p) { p->初始化(关卡, 游戏模式::自由体验, false); },
                "屏幕去向::音感测试"));
        // The lookup follows the show call, since it finds the panel just shown. It can give null:
        // 初始化::start takes a null from this same lookup as a template that cannot be loaded.
        return UI::单例().获取面板<面板>(k音感测试);
    }
    UI::单例().显示面板<节奏感测试>(
        k节奏感测试, UI层级::中层,
        eng::Callback<节奏感测试*>(
            [关卡](节奏感测试* p) { p->初始化(关卡, 游戏模式::自由体验, false); },
            "屏幕去向::节奏感测试"));
    return UI::单例().获取面板<面板>(k节奏感测试);
}
