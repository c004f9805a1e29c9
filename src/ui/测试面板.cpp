// The base of the test screens (see 测试面板.h): set-up, the result buttons, judging, revive and
// the steps after a pass or a confirmed failure.
#include "ui/测试面板.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "records/规则.h"
#include "services/作答记录.h"
#include "services/偏好.h"
#include "services/语言.h"
#include "ui/UI.h"
#include "ui/五线谱.h"
#include "ui/结束确认.h"
#include "ui/闯关流程.h"

测试面板::测试面板(std::vector<std::string> 键名, 按键组::外观 外观, std::string 通过语,
                   eng::Vec2 标记位置)
    : 键组_(*this, std::move(键名), std::move(外观)),
      通过语_(std::move(通过语)),
      标记位置_(标记位置) {
    返回按钮 = "返回";  // Escape
}

测试面板::作答监听& 测试面板::监听_() {
    static 作答监听 听;
    return 听;
}

void 测试面板::初始化(int 关卡, 游戏模式 模式, bool 复用) {
    // A set-up during a playback replaces it: two beat clocks must never interleave.
    stopAllRoutines();
    游戏类型 = 模式 == 游戏模式::闯关 ? 0 : 1;
    设阶段(测试阶段::作答);
    重播次数 = 每关重播;
    复活_ = 复用;
    if (!复用) 练习中 = false;
    播完时刻 = -1;
    键组_.复位();  // rest looks, no picks, the marks of the previous judging gone
    if (谱_) 谱_->清空();
    设置(关卡, 复用);
    设文本("关卡", trf("第{0}关", 关卡));
    if (auto* 行 = 获取UI<eng::Text>("关卡")) {
        if (关卡字号_ == 0) 关卡字号_ = 行->fontSize;
        行->fontSize = 关卡字号_;
    }
    显示按钮();
    显示操作说明();
    播放关卡();
}

void 测试面板::初始化练习(int 关卡, const std::string& 说明, bool 长) {
    初始化(关卡, 游戏模式::自由体验, true);
    复活_ = false;
    练习中 = true;
    设文本("关卡", 说明);
    // Two lines of this size fit the level line's box.
    constexpr int 说明字号 = 44;
    if (auto* 行 = 获取UI<eng::Text>("关卡"); 行 && 长) 行->fontSize = 说明字号;
}

void 测试面板::点击(const std::string& 名称) {
    if (名称 == "再听一遍")
        按钮1事件();
    else if (名称 == "提交")
        按钮2事件();
    else if (名称 == "返回")
        返回();
    else
        点键(名称);
}

std::string 测试面板::按钮1标题() const {
    switch (阶段()) {
        case 测试阶段::作答:
            return trf("再听一遍（剩余{0}遍）", 重播次数);
        case 测试阶段::失败:
            return tr("看广告复活");
        case 测试阶段::通过:
            return tr(通过语_);
    }
    return {};
}

void 测试面板::显示按钮() {
    设按钮文本("按钮1文本", 按钮1标题());
    std::string 二;
    switch (阶段()) {
        case 测试阶段::作答:
            二 = tr("确定提交");
            break;
        case 测试阶段::失败:
            二 = 模式() == 游戏模式::闯关 ? trnf("确定({0}分)", "确定({0}分)", 已得分(), 已得分())
                                          : tr("确定");
            break;
        case 测试阶段::通过:
            二 = tr("确定");
            break;
    }
    设按钮文本("按钮2文本", 二);
}

void 测试面板::设按钮文本(const char* 名称, const std::string& 文本) {
    auto it = UI对象.find(名称);
    if (it == UI对象.end()) return;
    if (auto* 字 = it->second.对象->getComponent<eng::Text>()) 字->text = 文本;
}

// With no replay left, "再听一遍" stays disabled while answering, so it looks as it acts.
void 测试面板::设按钮可交互(bool 可以) {
    for (const char* 名称 : {"再听一遍", "提交"}) {
        auto it = UI对象.find(名称);
        if (it == UI对象.end()) continue;
        const bool 无重播 =
            std::string(名称) == "再听一遍" && 阶段() == 测试阶段::作答 && 重播次数 <= 0;
        if (auto* b = it->second.对象->getComponent<eng::Button>())
            b->interactable = 可以 && !无重播;
    }
}

bool 测试面板::含(const std::vector<int>& v, int k) {
    return std::find(v.begin(), v.end(), k) != v.end();
}

void 测试面板::设文本(const std::string& 名称, const std::string& 文本) {
    if (auto* 字 = 获取UI<eng::Text>(名称)) 字->text = 文本;
}

void 测试面板::按钮1事件() {
    if (阶段() != 测试阶段::作答 && 判定后按下(1)) return;
    switch (阶段()) {
        case 测试阶段::作答:
            if (重播次数 <= 0) return;
            --重播次数;
            设按钮文本("按钮1文本", 按钮1标题());
            播放关卡();
            return;
        case 测试阶段::失败:
            广告复活();
            return;
        case 测试阶段::通过:
            过关后();
            return;
    }
}

void 测试面板::按钮2事件() {
    if (阶段() != 测试阶段::作答 && 判定后按下(2)) return;
    switch (阶段()) {
        case 测试阶段::作答:
            判定();
            return;
        case 测试阶段::失败:
            if (模式() == 游戏模式::闯关)
                测试完成(false);
            else
                隐藏自己();
            return;
        case 测试阶段::通过:
            过关后();
            return;
    }
}

// One pass over the answer: each key marked right or wrong and counted, then the verdict, its
// captions and the judged answer handed on.
void 测试面板::判定() {
    键组_.可点 = false;
    错误数量 = 0;
    答卷 答;
    答.关卡 = 级();
    答.模式 = 模式();
    答.重播已用 = 每关重播 - 重播次数;
    答.复活 = 复活_;
    for (const 键判定& k : 判定表()) {
        if (k.播过) 答.播放.push_back(k.键);
        if (k.选过) 答.选择.push_back(k.键);
        // A pick where nothing sounded and a note left unpicked are both errors, but they read
        // apart: the missed one is the right answer the player did not give.
        if (k.播过 && k.选过) {
            键组_.设样子(k.键, 按键组::样子::正确);
            键组_.加标记(k.键, 对标记, 标记位置_);
        } else if (k.选过) {
            键组_.设样子(k.键, 按键组::样子::错误);
            键组_.加标记(k.键, 错标记, 标记位置_);
            ++错误数量;
        } else if (k.播过) {
            键组_.设样子(k.键, 按键组::样子::漏选);
            键组_.加标记(k.键, 漏选标记_, 标记位置_);
            ++错误数量;
        }
    }
    设阶段(错误数量 == 0 ? 测试阶段::通过 : 测试阶段::失败);
    // Button 1 now revives or goes on, whatever replays were left: it takes presses again
    // where the buttons did.
    if (auto it = UI对象.find("提交"); it != UI对象.end())
        if (auto* b = it->second.对象->getComponent<eng::Button>(); b && b->interactable)
            设按钮可交互(true);
    显示按钮();
    答.通过 = 错误数量 == 0;
    答.错误数量 = 错误数量;
    判定后(答);
}

void 测试面板::显示谱(const 记谱::谱面& 面) {
    if (!谱_) {
        eng::GameObject* o = nullptr;
        if (auto it = UI对象.find("五线谱"); it != UI对象.end()) o = it->second.对象;
        if (!o) {
            o = g->world()->create("五线谱", g);
            o->rect().anchorMin = o->rect().anchorMax = o->rect().pivot = {1, 1};
            o->rect().anchoredPosition = {-40, -16};
            o->rect().sizeDelta = {460, 320};
        }
        谱_ = o->getComponent<五线谱>();
        if (!谱_) 谱_ = o->addComponent<五线谱>();
    }
    谱_->显示(面);
}

void 测试面板::显示谱(const 练习::谱面& 面) {
    显示谱(记谱::谱面{面.正确, 面.同时 ? 记谱::排法::同时 : 记谱::排法::先后, std::nullopt, 面.玩家,
                      面.主音, 面.正确拼, 面.玩家拼});
}

void 测试面板::判定后(const 答卷& 答) {
    if (答.通过 && 说明键_) {
        偏好().setInt(说明键_, 1);
        显示操作说明();
    }
    if (监听_()) 监听_()(*this, 答);
}

作答 测试面板::作答之于(const 答卷& 答) const {
    作答 a;
    a.时间毫秒 = 作答记录::单例().现在毫秒();
    a.模式 = 练习中                      ? 作答模式::练习
             : 答.模式 == 游戏模式::闯关 ? 作答模式::闯关
                                         : 作答模式::自由体验;
    a.关卡 = 答.关卡;
    a.通过 = 答.通过;
    a.重播 = 答.重播已用;
    a.复活 = 答.复活;
    a.用时毫秒 = 作答用时(播完时刻);
    return a;
}

void 测试面板::显示操作说明() {
    auto it = UI对象.find("操作说明");
    if (it == UI对象.end()) return;
    // It gives way to a longer note of the screen's own in the same place ("提示") while one shows.
    auto 提示 = UI对象.find("提示");
    const bool 让位 = 提示 != UI对象.end() && 提示->second.对象->activeSelf();
    const bool 显示 = 说明_ && 说明键_ && !让位 && 偏好().getInt(说明键_, 0) == 0;
    if (显示) 设文本("操作说明", tr(说明_));
    it->second.对象->setActive(显示);
}

void 测试面板::停下() {
    stopAllRoutines();
    音色_.停止();
}

// Free play and practice leave at once, back to where they came from; a challenge run asks
// first, and the test plays on under the question until it is answered.
void 测试面板::返回() {
    if (模式() != 游戏模式::闯关) {
        停下();
        隐藏自己();
        return;
    }
    const std::string 名 = g->name();
    UI::单例().显示面板<结束确认>(结束确认::模板, UI层级::弹层,
                                  eng::Callback<结束确认*>(
                                      [名](结束确认* 问) {
                                          问->初始化([名] {
                                              auto* 测 = UI::单例().获取面板<测试面板>(名);
                                              if (!测) return;
                                              测->停下();
                                              if (auto* 流程 = 闯关流程::当前())
                                                  流程->中途结束(*测);
                                              else
                                                  测->隐藏自己();
                                          });
                                      },
                                      "测试面板::结束确认"));
}

void 测试面板::广告复活() {
    看广告后([this] { 初始化(级(), 模式(), true); });
}

// After a pass: free play closes; a challenge run records the pass, then goes to the next level
// or ends the test's part of the run, and tells the run (which saves).
void 测试面板::过关后() {
    if (模式() != 游戏模式::闯关) {
        隐藏自己();
        return;
    }
    记下通过();
    if (规则::有下一关(级())) {
        初始化(级() + 1, 游戏模式::闯关, false);
        if (auto* 流程 = 闯关流程::当前()) 流程->通过已记下();
    } else {
        测试完成(true);
    }
}
