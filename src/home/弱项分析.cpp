// The weak-spots screen (see 弱项分析.h).
#include "home/弱项分析.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shape.h"
#include "engine/ui/text.h"
#include "services/作答记录.h"
#include "services/作答读取.h"
#include "services/语言.h"
#include "ui/导航.h"
#include "ui/焦点.h"
#include "ui/行窗口.h"

namespace {

// Shows one time range of the answer log as coloured keys and beat cells, text figures and a
// weekly plot. The cells are built once; each read then replaces the figures that the colours,
// texts and plot are drawn from, so all of them describe the same range. Filter buttons trigger a
// new read, and so does the frame update once a catch-up of the log has ended. That update also
// finds the cell pointed at or focused and writes its details.
constexpr eng::Color k音感线{0.31f, 0.64f, 0.88f, 1};
constexpr eng::Color k节奏线{0.95f, 0.69f, 0.20f, 1};
constexpr eng::Color k格线{1, 1, 1, 0.18f};
constexpr eng::Color k选中{0.95f, 0.72f, 0.29f, 1};

std::string 百分(double x) {
    return std::to_string(static_cast<int>(std::lround(x * 100))) + "%";
}

// Expects k from 1; the pattern repeats every 12 keys, so k = 14 gives 1, a black key just like k
// = 2.
bool 是黑键(int k) {
    int i = (k - 1) % 12;  // from F: F F# G G# A A# B C C# D D# E
    return i == 1 || i == 3 || i == 5 || i == 8 || i == 10;
}

// Anchor and pivot are both the parent's top left corner, so x and y count right and down from
// there; y is negated because positions grow upwards.
eng::GameObject* 新格子(eng::GameObject* 父, const std::string& 名称, float x, float y, float w,
                        float h) {
    auto* o = eng::Engine::current().world().create(名称, 父);
    auto& r = o->rect();
    r.anchorMin = r.anchorMax = {0, 1};
    r.pivot = {0, 1};
    r.anchoredPosition = {x, -y};
    r.sizeDelta = {w, h};
    return o;
}

const char* 范围名(统计范围 r) {
    switch (r) {
        case 统计范围::七天:
            return N_("最近7天");
        case 统计范围::三十天:
            return N_("最近30天");
        case 统计范围::全部:
            return N_("全部时间");
    }
    return "";
}

}  // namespace

// An error share of 0.25 lies halfway from green to yellow, about (0.63, 0.78, 0.35). Both
// branches give plain yellow at 0.5, so the scale has no jump there.
eng::Color 弱项颜色(const 项统计& s) {
    if (s.对() + s.错() == 0) return {0.36f, 0.41f, 0.46f, 1};
    float e = static_cast<float>(1 - s.正确率());
    const eng::Color 绿{0.30f, 0.75f, 0.45f, 1}, 黄{0.95f, 0.80f, 0.25f, 1},
        红{0.90f, 0.28f, 0.24f, 1};
    auto mix = [](eng::Color a, eng::Color b, float 字) {
        return eng::Color{a.r + (b.r - a.r) * 字, a.g + (b.g - a.g) * 字, a.b + (b.b - a.b) * 字,
                          1};
    };
    return e < 0.5f ? mix(绿, 黄, e * 2) : mix(黄, 红, (e - 0.5f) * 2);
}

void 弱项分析::awake() {
    面板::awake();
    返回按钮 = "返回";
    wantUpdates();
}

// The cells must exist before the read, whose colouring step walks over them.
void 弱项分析::初始化() {
    建格子();
    读(统计范围::全部);
}

void 弱项分析::读(统计范围 r) {
    范围_ = r;
    // Taken before the log is read: a catch-up ending in between then leaves the counts different,
    // and the next update can notice it and read again.
    读时整理结束_ = 作答记录::单例().整理结束次数();
    统计_ = 读作答(r).统计;
    上色();
    写文字();
    画周图();
    for (auto [名称, 这个] :
         {std::pair{"七天", 统计范围::七天}, std::pair{"三十天", 统计范围::三十天},
          std::pair{"全部", 统计范围::全部}})
        if (auto* 图 = 获取UI<eng::Image>(名称))
            图->color = 这个 == r ? k选中 : eng::Color{1, 1, 1, 1};
}

void 弱项分析::建格子() {
    // Keeps a second call from laying a second set of cells over the first.
    if (!格子_.empty()) return;
    // The keyboard: 15 white keys side by side, then the 10 black keys over their gaps (made
    // after them, so drawn over them and found first by the pointer).
    eng::GameObject* 琴 = UI对象.at("琴键区").对象;
    // Cell sizes come from the area's size at this moment, in the parent's own units.
    const float 白宽 = 布局矩形(*琴).w / 15, 高 = 布局矩形(*琴).h;
    for (bool 黑 : {false, true}) {
        int 白 = 0;
        for (int k = 1; k <= 25; ++k) {
            // Counted in both passes, before the skip. For a black key it is the number of white
            // keys to its left, so k = 2 has 1 and starts at 0.68 of a white width, centred on the
            // edge between the first two. For a white key it is its own place from 1.
            if (!是黑键(k)) ++白;
            if (是黑键(k) != 黑) continue;
            float x = 黑 ? 白 * 白宽 - 白宽 * 0.32f : (白 - 1) * 白宽 + 1;
            auto* o = 新格子(琴, "琴键" + std::to_string(k), x, 0, 黑 ? 白宽 * 0.64f : 白宽 - 2,
                             黑 ? 高 * 0.58f : 高);
            格子 格{o, o->addComponent<eng::Image>(), o->addComponent<eng::Button>(), true, k};
            格.按钮->highlightedColor = {1.15f, 1.15f, 1.15f, 1};
            格子_.push_back(格);
            // Only white keys carry a note name.
            if (黑) continue;
            auto* 名 = eng::Engine::current().world().create("键名", o);
            名->rect().anchorMin = {0, 0};
            名->rect().anchorMax = {1, 0};
            名->rect().pivot = {0.5f, 0};
            名->rect().sizeDelta = {0, 36};
            auto* 字 = 名->addComponent<eng::Text>();
            字->text = 音名(k);
            字->fontSize = 20;
            字->color = {0.1f, 0.14f, 0.18f, 1};
            字->alignment = eng::TextAlign::Bottom;
        }
    }

    eng::GameObject* 网 = UI对象.at("网格区").对象;
    const float 宽 = 布局矩形(*网).w / 16, 行高 = 布局矩形(*网).h / 3;
    for (int r = 0; r < 3; ++r)
        for (int b = 1; b <= 16; ++b) {
            // Beats count from 1 but columns from 0; the inset of 2 on each side leaves a gap of 4
            // between neighbours.
            auto* o = 新格子(网, std::string(鼓名(r)) + std::to_string(b), (b - 1) * 宽 + 2,
                             r * 行高 + 2, 宽 - 4, 行高 - 4);
            格子 格{o, o->addComponent<eng::Image>(), o->addComponent<eng::Button>(), false,
                    节拍项(r, b)};
            格.按钮->highlightedColor = {1.15f, 1.15f, 1.15f, 1};
            格子_.push_back(格);
        }
}

void 弱项分析::上色() {
    for (auto& 格 : 格子_) {
        const 项统计& s = 格.是琴键 ? 统计_.琴键[static_cast<size_t>(格.号)]
                                    : 统计_.节拍[static_cast<size_t>(格.号)];
        eng::Color c = 弱项颜色(s);
        // Black keys keep the same scale, only darker, so they still stand out from the white
        // ones.
        if (格.是琴键 && 是黑键(格.号)) c = {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 1};
        格.图->color = c;
    }
}

std::string 弱项分析::琴键详情(int k) const {
    const 项统计& s = 统计_.琴键[static_cast<size_t>(k)];
    // Wrong picks count too, so a key that was never played but was picked by mistake still gets
    // its figures.
    if (s.播放 + s.多 == 0) return trf("{0}：还没有作答", 音名(k));
    return trf("{0}：播放 {1} 次，漏选 {2} 次；没播时被选 {3} 次；正确率 {4}", 音名(k), s.播放,
               s.漏, s.多, 百分(s.正确率()));
}

std::string 弱项分析::节拍详情(int 项) const {
    const 项统计& s = 统计_.节拍[static_cast<size_t>(项)];
    // Splits the item number into drum from 0 and beat from 1: item 20 is drum 1, beat 5.
    int 鼓 = 项 / 16, 拍 = 项 % 16 + 1;
    const std::string 哪拍 = 是重拍(拍) ? trf("{0} 第{1}拍（重拍）", tr(鼓中文名(鼓)), 拍)
                                        : trf("{0} 第{1}拍", tr(鼓中文名(鼓)), 拍);
    if (s.播放 + s.多 == 0) return trf("{0}：还没有作答", 哪拍);
    return trf("{0}：出现 {1} 次，漏标 {2} 次；没有时被标 {3} 次；正确率 {4}", 哪拍, s.播放, s.漏,
               s.多, 百分(s.正确率()));
}

void 弱项分析::写文字() {
    const int64_t 音感数 = 统计_.作答数(测试种类::音感), 节奏数 = 统计_.作答数(测试种类::节奏感);
    const bool 空 = 音感数 + 节奏数 == 0;
    UI对象.at("空白文本").对象->setActive(空);
    if (auto* 字 = 获取UI<eng::Text>("空白文本")) {
        // The template's text is saved once, before the first overwrite. Saving it on a later read
        // could take the catch-up notice for the original.
        if (!空白原文_) 空白原文_ = 字->text;
        字->text = 统计_.整理中 ? tr("正在整理作答记录…") : *空白原文_;
    }
    UI对象.at("音感区").对象->setActive(!空);
    UI对象.at("节奏区").对象->setActive(!空);
    if (auto* 字 = 获取UI<eng::Text>("范围文本"))
        字->text =
            trf("{0}：音感 {1} 次作答，节奏感 {2} 次作答", tr(范围名(范围_)), 音感数, 节奏数);
    // TRANSLATORS: what stands between two figures on one line (a wide space in Chinese)
    const std::string 隔 = tr("\u3000");
    // TRANSLATORS: the figure of something never answered
    const std::string 无 = tr("\u2014");
    std::string 混淆;
    // Takes the first six in the order the statistics hold them.
    for (size_t i = 0; i < 统计_.混淆.size() && i < 6; ++i) {
        const auto& c = 统计_.混淆[i];
        // The count is passed twice: first to choose the plural form, then as the figure {2}.
        混淆 += trnf("播放 {0}，选了 {1}：{2} 次（{3}）", "播放 {0}，选了 {1}：{2} 次（{3}）",
                     c.次数, 音名(c.播放键), 音名(c.选中键), c.次数, tr(混淆类名(c.类()))) +
                "\n";
    }
    if (混淆.empty()) 混淆 = tr("还没有混淆：漏掉的音和多选的音成对出现时记在这里");
    if (auto* 字 = 获取UI<eng::Text>("混淆文本")) 字->text = 混淆;
    std::string 音数;
    // The level is the index itself, so slot 0 is not shown; the break after 5 makes two lines of
    // five.
    for (int l = 1; l <= 10; ++l) {
        const auto& s = 统计_.音感关卡[static_cast<size_t>(l)];
        音数 += trnf("{0}音 {1}", "{0}音 {1}", l, l, s.作答 ? 百分(s.通过率()) : 无) +
                (l == 5 ? "\n" : 隔);
    }
    if (auto* 字 = 获取UI<eng::Text>("音数文本")) 字->text = 音数;
    std::string 鼓;
    for (int r = 0; r < 3; ++r) {
        auto s = 统计_.鼓(r);
        鼓 += tr(鼓中文名(r)) + " " + (s.对() + s.错() ? 百分(s.正确率()) : 无) + 隔;
    }
    auto 重 = 统计_.拍(true), 轻 = 统计_.拍(false);
    鼓 +=
        "\n" + trf("重拍（1、5、9、13）{0}　其余拍 {1}", 重.对() + 重.错() ? 百分(重.正确率()) : 无,
                   轻.对() + 轻.错() ? 百分(轻.正确率()) : 无);
    if (auto* 字 = 获取UI<eng::Text>("鼓文本")) 字->text = 鼓;
}

// Plots in fractions of the area, 0 to 1 both ways. The old lines are cleared first because this
// runs again on each read.
void 弱项分析::画周图() {
    auto* 图 = 获取UI<eng::Shape>("周图");
    if (!图) return;
    图->clear();
    for (float y : {0.0f, 0.5f, 1.0f})
        图->addLine({{0, y}, {1, y}}, k格线, 2);
    // At most 最多点 points: a long log's weeks are summed in runs of as many as it takes.
    constexpr size_t 最多点 = 52;
    std::vector<周统计> 周;
    // Rounds up: 52 weeks give 1 per point, 60 give 2 and so 30 points. An empty list gives 0,
    // which selects the plain weekly title below.
    const size_t 每点 = (统计_.每周.size() + 最多点 - 1) / 最多点;
    for (size_t i = 0; i < 统计_.每周.size(); ++i) {
        const auto& w = 统计_.每周[i];
        // A new point starts at every run's first entry and takes its week number. Answers and
        // passes are summed rather than rates averaged, so a week with many answers weighs more.
        if (i % std::max<size_t>(每点, 1) == 0) 周.push_back({w.周, {}, {}});
        周.back().音感.作答 += w.音感.作答;
        周.back().音感.通过 += w.音感.通过;
        周.back().节奏感.作答 += w.节奏感.作答;
        周.back().节奏感.通过 += w.节奏感.通过;
    }
    if (auto* 字 = 获取UI<eng::Text>("周图标题"))
        字->text = 每点 > 1 ? trf("正确率（每{0}周一点）", 每点) : tr("每周正确率");
    if (周.empty()) return;
    const int64_t 首 = 周.front().周, 末 = 周.back().周;
    // Places points by week number, so weeks missing from the list leave a wider gap: from 10 to
    // 14, week 11 lies at 0.25. A single week goes to the middle, which also avoids dividing by
    // zero.
    auto x之 = [&](int64_t w) {
        return 首 == 末 ? 0.5f : static_cast<float>(w - 首) / static_cast<float>(末 - 首);
    };
    for (int 哪 = 0; 哪 < 2; ++哪) {
        std::vector<eng::Vec2> 点;
        for (const auto& w : 周) {
            const 通过统计& s = 哪 == 0 ? w.音感 : w.节奏感;
            // A point without answers in this test is left out rather than drawn as 0%.
            if (s.作答) 点.push_back({x之(w.周), static_cast<float>(s.通过率())});
        }
        // One point alone has no length to draw, so it becomes a short level dash, 0.48 to 0.52
        // when centred.
        if (点.size() == 1) 点 = {{点[0].x - 0.02f, 点[0].y}, {点[0].x + 0.02f, 点[0].y}};
        图->addLine(std::move(点), 哪 == 0 ? k音感线 : k节奏线, 4);
    }
}

void 弱项分析::点击(const std::string& 名称) {
    if (名称 == "七天") {
        读(统计范围::七天);
    } else if (名称 == "三十天") {
        读(统计范围::三十天);
    } else if (名称 == "全部") {
        读(统计范围::全部);
    } else if (名称 == "弱项练习") {
        if (auto* 去向 = 导航::当前()) 去向->开始弱项练习();
    } else if (名称 == "练习弱项") {
        if (auto* 去向 = 导航::当前()) 去向->打开练习弱项();
    } else if (名称 == "返回") {
        隐藏自己();
    }
}

void 弱项分析::update() {
    // The figures once the log has been brought up to date, without leaving the screen.
    if (统计_.整理中 && 作答记录::单例().整理结束次数() != 读时整理结束_) 读(范围_);
    // The item pointed at, else the focused one, tells its figures; taps are pointing too.
    eng::Selectable* 焦 = 焦点::单例().当前();
    const 格子* 选 = nullptr;
    for (const auto& 格 : 格子_)
        if (格.按钮->state() == eng::Selectable::State::Highlighted ||
            格.按钮->state() == eng::Selectable::State::Pressed)
            选 = &格;
    // Focus counts only when no cell is highlighted or pressed, so the pointer wins over the
    // keyboard.
    if (!选)
        for (const auto& 格 : 格子_)
            if (格.按钮 == 焦) 选 = &格;
    // With no cell chosen, the last details stay on screen.
    if (!选 || 选->对象 == 上次详情_) return;
    上次详情_ = 选->对象;
    if (auto* 字 = 获取UI<eng::Text>("详情"))
        字->text = 选->是琴键 ? 琴键详情(选->号) : 节拍详情(选->号);
}
