// The exercises' weak spots (see 练习弱项.h).
#include "home/练习弱项.h"

#include <cmath>

#include "engine/ui/text.h"
#include "home/弱项分析.h"
#include "services/作答读取.h"
#include "services/语言.h"
#include "ui/导航.h"

namespace {
// Shows, for each exercise kind listed here, its name, a summary and its commonest mix-ups from
// the whole answer log. Everything is read and written once on opening; labels and practice
// buttons are found by names built from the kind's name, so this list drives both the display and
// the clicks.
constexpr 练习种类 k列出[] = {练习种类::音程, 练习种类::和弦, 练习种类::音阶, 练习种类::音级,
                              练习种类::听写};

std::string 项文字(练习种类 种类, int 记录) {
    const int 项 = 练习::项之于记录(种类, 记录);
    // A record number that matches no item comes back negative and shows as "?".
    return 项 < 0 ? std::string("?") : tr(练习::项名(种类, 项));
}

std::string 百分(double x) {
    return std::to_string(static_cast<int>(std::lround(x * 100))) + "%";
}
}  // namespace

void 练习弱项::awake() {
    面板::awake();
    返回按钮 = "返回";
}

void 练习弱项::初始化() {
    统计_ = 读作答(统计范围::全部).统计;
    for (练习种类 种类 : k列出) {
        const std::string 名 = 练习::名称(种类);
        const 练习统计& s = 统计_.练习[static_cast<size_t>(种类)];
        // The untranslated name finds the label; only the text shown is translated.
        if (auto* 字 = 获取UI<eng::Text>(名 + "名")) 字->text = tr(练习::名称(种类));
        if (auto* 字 = 获取UI<eng::Text>(名 + "数")) 字->text = 概要(s);
        if (auto* 字 = 获取UI<eng::Text>(名 + "混淆")) 字->text = 混淆文字(种类, s);
    }
}

std::string 练习弱项::概要(const 练习统计& s) {
    const int64_t n = s.作答数();
    // Returning here also keeps the division below from having a zero divisor.
    if (n == 0) return tr("还没有作答");
    int64_t 对 = 0;
    for (const auto& l : s.关卡)
        对 += l.通过;
    return trnf("{0} 次作答，答对 {1}", "{0} 次作答，答对 {1}", n, n, 百分(double(对) / double(n)));
}

// "大三度 听成 纯四度：12 次，占大三度的 30%": the share is of the questions whose answer it was.
std::string 练习弱项::混淆文字(练习种类 种类, const 练习统计& s) {
    std::string 行;
    for (size_t i = 0; i < s.混淆.size() && i < 列出混淆; ++i) {
        const 混淆计数& c = s.混淆[i];
        // The range check guards the index. With 12 mix-ups in 40 playings the share is 30%;
        // without playings a dash stands in.
        const int64_t 出现 =
            c.播放键 >= 1 && c.播放键 <= 64 ? s.项[static_cast<size_t>(c.播放键)].播放 : 0;
        const std::string 占 = 出现 > 0 ? 百分(double(c.次数) / double(出现)) : tr("\u2014");
        if (!行.empty()) 行 += "\n";
        行 += trnf("{0} 听成 {1}：{2} 次，占{0}的 {3}", "{0} 听成 {1}：{2} 次，占{0}的 {3}", c.次数,
                   项文字(种类, c.播放键), 项文字(种类, c.选中键), c.次数, 占);
    }
    // With no answers at all the text stays empty, since the summary already says so.
    if (行.empty() && s.作答数() > 0) 行 = tr("还没有混淆：答错时听成的答案记在这里");
    return 行;
}

void 练习弱项::点击(const std::string& 名称) {
    if (名称 == "返回") {
        隐藏自己();
        return;
    }
    for (练习种类 种类 : k列出)
        if (名称 == std::string("练习") + 练习::名称(种类)) {
            if (auto* 去向 = 导航::当前()) 去向->开始练习弱项(种类);
            return;
        }
}
