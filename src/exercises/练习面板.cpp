// The exercises' screen (see 练习面板.h): set-up of a question, entering and judging an answer,
// the round of five questions.
#include "exercises/练习面板.h"

#include <algorithm>
#include <optional>

#include "engine/ui/text.h"
#include "services/方法.h"
#include "services/练习进度.h"
#include "services/语言.h"
#include "services/音色选择.h"
#include "toolkit/随机数.h"
#include "ui/行窗口.h"

namespace {
constexpr int k琴键数 = 练习::最高音 - 练习::最低音 + 1;

std::vector<std::string> 答案键名() {
    std::vector<std::string> 名;
    for (int i = 1; i <= 练习面板::选项键数; ++i)
        名.push_back("选" + std::to_string(i));
    for (int i = 0; i < 4; ++i)
        名.push_back("转" + std::to_string(i));
    for (int k = 1; k <= k琴键数; ++k)
        名.push_back(std::to_string(k));
    return 名;
}

// The computer key shown on an answer key, in the order of 按键 (练习面板_播放.cpp).
const char* const k键标[] = {"1", "2", "3", "4", "5", "6", "7", "8",
                             "9", "0", "-", "=", "Q", "W", "E", "R"};
const char* const k转位键标[] = {"A", "S", "D", "F"};

bool 是转位键(const std::string& 名) {
    return 名.rfind("转", 0) == 0;
}

// An object's rectangle in the space of its ancestor 根 (origin at 根's bottom left corner).
eng::Rect 在根中(const eng::GameObject& o, const eng::GameObject& 根) {
    const eng::Rect 己 = 布局矩形(o);
    if (&o == &根 || !o.parent()) return {0, 0, 己.w, 己.h};
    const eng::GameObject& 父 = *o.parent();
    const eng::Rect 父框 = 在根中(父, 根), 父己 = 布局矩形(父);
    const eng::Rect r = o.rect().rectInParent(父己);
    return {父框.x - 父己.x + r.x, 父框.y - 父己.y + r.y, r.w, r.h};
}

// The verdict's staff: in the band between the lowest answer key shown and the buttons when
// it is tall enough (a wide card, room for a scale and the player's beside it), else where the
// template has it (the top right corner).
constexpr float k谱带最低 = 180, k谱带边距 = 14, k谱最高 = 340, k谱最宽 = 1400;
}  // namespace

// At rest, picked, wrong and right: each key's picture ends with its parent's name (the names'
// "选项", the keyboard's "白键" and "黑键"), as the pitch test's keyboard has them. The right
// answer is shown as right whether it was picked or not: green with the right mark.
练习面板::练习面板()
    : 测试面板(答案键名(),
               按键组::外观{{"图片/", true},
                            {"图片/选中", true},
                            {"图片/错误", true},
                            {"图片/正确", true},
                            {"图片/正确", true}},
               "", {-180, 4}) {
    设漏选标记(对标记);
}

const char* 练习面板::模板之于(练习种类 种类) {
    return 种类 == 练习种类::听写 ? "UI/练习/听写" : "UI/练习/练习";
}

所需资源 练习面板::所需() {
    所需资源 r{{"UI/练习/练习", "UI/练习/听写", 对标记, 错标记}, {}};
    for (int n = 练习::最低音; n <= 练习::最高音; ++n)
        r.声音.push_back(音色路径(n));
    return r;
}

// The chosen timbre's clips of the 25 keys, key 1 being F3.
std::string 练习面板::音色路径(int midi) {
    return 琴键声音(当前音色(), midi - 练习::最低音 + 1);
}

void 练习面板::awake() {
    面板::awake();
    音色_.载入(所需().声音);
}

void 练习面板::开始(练习种类 种类, int 关卡) {
    练习权重_.reset();
    开轮(种类, 关卡);
}

void 练习面板::开始练习(练习种类 种类, int 关卡, const 弱项练习::练习权重& 权重) {
    练习权重_ = 权重;
    开轮(种类, 关卡);
}

void 练习面板::开轮(练习种类 种类, int 关卡) {
    种类_ = 种类;
    if (种类 == 练习种类::听写) 设标记位置({0, 50});
    第几题_ = 1;
    答对_ = 0;
    关卡_ = std::clamp(关卡, 1, 练习进度::最高关卡(种类));
    下一题();
}

// A practice question is drawn here and kept by the set-up (as on a revive), which marks it
// practice.
void 练习面板::下一题() {
    if (!练习权重_) {
        初始化(关卡_, 游戏模式::自由体验, false);
        return;
    }
    题_ =
        弱项练习::出练习题(种类_, 关卡_, *练习权重_, [](int a, int b) { return 随机::整数(a, b); });
    const bool 均匀 = 练习权重_->均匀;
    初始化练习(关卡_, 均匀 ? tr("练习：作答不到30次，均匀出题") : tr("弱项练习"), 均匀);
}

void 练习面板::换关(int 关卡) {
    if (关卡 < 1 || 关卡 > 练习进度::最高关卡(种类_)) return;
    开始(种类_, 关卡);
}

bool 练习面板::按序() const {
    return 种类_ == 练习种类::听写 || (种类_ == 练习种类::音级 && 题_.答案.size() > 1);
}

std::string 练习面板::键之于(int 项) const {
    if (种类_ == 练习种类::听写) return std::to_string(项 - 练习::最低音 + 1);
    if (项 >= 练习::转位项) return "转" + std::to_string(项 - 练习::转位项);
    int 序 = 0;
    for (int o : 题_.选项) {
        if (o >= 练习::转位项) continue;
        ++序;
        if (o == 项) return "选" + std::to_string(序);
    }
    return {};
}

int 练习面板::项之于(const std::string& 键) const {
    for (int o : 题_.选项)
        if (键之于(o) == 键) return o;
    return -1;
}

std::vector<int> 练习面板::已选项() const {
    if (按序()) return 序列_;
    std::vector<int> v;
    for (const auto& k : 键组_.已选())
        if (int 项 = 项之于(k); 项 >= 0) v.push_back(项);
    std::stable_sort(v.begin(), v.end());  // the quality before the inversion
    return v;
}

void 练习面板::设置(int 关卡, bool 复用) {
    关卡_ = 关卡;
    轮完_ = false;
    序列_.clear();
    if (!复用) 题_ = 练习::出题(种类_, 关卡, [](int a, int b) { return 随机::整数(a, b); });
    设文本("标题", tr(练习::名称(种类_)));
    设文本("结果", "");
    摆选项();
    显示进度();
    显示作答(false);
    if (auto 上 = UI对象.find("上一关"); 上 != UI对象.end()) 上->second.对象->setActive(关卡 > 1);
    if (auto 下 = UI对象.find("下一关"); 下 != UI对象.end())
        下->second.对象->setActive(关卡 < 练习进度::最高关卡(种类_));
    if (auto 格 = UI对象.find("退格"); 格 != UI对象.end()) 格->second.对象->setActive(按序());
}

// Only the level's names show, each with its computer key; the keyboard keeps all its keys.
void 练习面板::摆选项() {
    if (种类_ == 练习种类::听写) return;
    auto 显示 = [this](const std::string& 名, bool 开) {
        for (const std::string& n : {名, 名 + "字"})
            if (auto it = UI对象.find(n); it != UI对象.end()) it->second.对象->setActive(开);
    };
    for (int i = 1; i <= 选项键数; ++i)
        显示("选" + std::to_string(i), false);
    for (int i = 0; i < 4; ++i)
        显示("转" + std::to_string(i), false);
    for (int o : 题_.选项) {
        const std::string 名 = 键之于(o);
        显示(名, true);
        const bool 转 = o >= 练习::转位项;
        const int 序 = 转 ? o - 练习::转位项 : std::stoi(名.substr(std::string("选").size())) - 1;
        设文本(名 + "字",
               std::string(转 ? k转位键标[序] : k键标[序]) + "  " + tr(练习::项名(种类_, o)));
    }
}

void 练习面板::显示进度() {
    std::string s = trf("第{0}/{1}题　答对{2}题", 第几题_, 每轮题数, 答对_);
    if (轮完_ && 练习轮())
        s = trf("练习：本轮答对{0}/{1}题", 答对_, 每轮题数);
    else if (轮完_)
        s = 答对_ >= 过关题数
                ? trf("本轮答对{0}/{1}题，过关！", 答对_, 每轮题数)
                : trf("本轮答对{0}/{1}题，未过关（需答对{2}题）", 答对_, 每轮题数, 过关题数);
    设文本("进度", s);
}

// An answer entered in order: the names (or notes) so far, "_" for those still to come; after
// the verdict each judged in its place, the right one beside a wrong one.
void 练习面板::显示作答(bool 判过) {
    if (!按序()) return;
    const size_t n = 题_.答案.size();
    if (种类_ == 练习种类::听写) {
        const eng::Color 白 = 方法::单例().颜色转换("F4F7FA"), 绿 = 方法::单例().颜色转换("7BE08A"),
                         红 = 方法::单例().颜色转换("FF7A7A");
        // Named as the staff writes them: in the key, by degree.
        const 练习::谱面 谱 = 判定谱面();
        auto 名 = [](const std::vector<记谱::拼法>& 拼, size_t i) {
            return i < 拼.size() ? 记谱::音名(拼[i]) : std::string("_");
        };
        for (size_t i = 0; i < 8; ++i) {
            auto* 字 = 获取UI<eng::Text>("音" + std::to_string(i + 1));
            if (!字) continue;
            std::string s;
            字->color = 白;
            if (i < n) s = i < 序列_.size() ? 名(谱.玩家拼, i) : "_";
            if (判过 && i < n) {
                const bool 对 = i < 序列_.size() && 序列_[i] == 题_.答案[i];
                字->color = 对 ? 绿 : 红;
                if (!对) s += "→" + 名(谱.正确拼, i);
            }
            字->text = s;
        }
        return;
    }
    std::string s = tr("你的回答：");
    for (size_t i = 0; i < n; ++i) {
        s += i ? "  " : "";
        s += i < 序列_.size() ? tr(练习::项名(种类_, 序列_[i])) : "_";
        if (判过) s += i < 序列_.size() && 序列_[i] == 题_.答案[i] ? tr("（对）") : tr("（错）");
    }
    设文本("作答", s);
}

void 练习面板::摆谱() {
    auto it = UI对象.find("五线谱");
    if (it == UI对象.end()) return;
    auto& 位 = it->second.对象->rect();
    if (!谱原位_) 谱原位_ = 位;
    位 = *谱原位_;
    if (种类_ == 练习种类::听写) return;
    const eng::GameObject& 根 = *gameObject();
    const eng::Rect 全 = 在根中(根, 根);
    auto 框之于 = [&](const std::string& 名) -> std::optional<eng::Rect> {
        auto o = UI对象.find(名);
        if (o == UI对象.end() || !o->second.对象->activeInHierarchy()) return std::nullopt;
        return 在根中(*o->second.对象, 根);
    };
    float 上 = 全.h, 下 = 0;
    for (int o : 题_.选项)
        if (auto r = 框之于(键之于(o))) 上 = std::min(上, r->y);
    for (const char* 名 : {"再听一遍", "提交", "作答"})
        if (auto r = 框之于(名); r && (按序() || std::string(名) != "作答"))
            下 = std::max(下, r->y + r->h);
    if (上 - 下 < k谱带最低) return;
    const float 高 = std::min(上 - 下 - 2 * k谱带边距, k谱最高);
    const float 宽 = std::min(k谱最宽, 全.w - 80);
    位.anchorMin = 位.anchorMax = 位.pivot = {0, 0};
    位.anchoredPosition = {(全.w - 宽) / 2, (上 + 下 - 高) / 2};
    位.sizeDelta = {宽, 高};
}

void 练习面板::退格() {
    if (!键组_.可点 || 序列_.empty()) return;
    const std::string 键 = 键之于(序列_.back());
    序列_.pop_back();
    if (std::find(序列_.begin(), 序列_.end(), 项之于(键)) == 序列_.end())
        键组_.设样子(键, 按键组::样子::静止);
    显示作答(false);
}

// One pick per group (a name, or a quality and an inversion): another pick in the same group
// moves it. In order: each pick is the next note, until all are given.
void 练习面板::点键(const std::string& 名称) {
    if (名称 == "上一关" || 名称 == "下一关") {
        换关(关卡_ + (名称 == "下一关" ? 1 : -1));
        return;
    }
    if (名称 == "退格") {
        退格();
        return;
    }
    const int 项 = 项之于(名称);
    if (!键组_.可点 || 项 < 0) return;
    if (按序()) {
        if (种类_ == 练习种类::听写) 音色_.播放(音色路径(项));
        if (序列_.size() >= 题_.答案.size()) return;
        序列_.push_back(项);
        键组_.设样子(名称, 按键组::样子::选中);
        显示作答(false);
        return;
    }
    const bool 转 = 是转位键(名称);
    for (const auto& 已 : std::vector<std::string>(键组_.已选()))
        if (已 != 名称 && 是转位键(已) == 转) 键组_.切换(已);
    键组_.切换(名称);
}

// In order, each note in its place: right, or the wrong pick and the missed right one.
std::vector<测试面板::键判定> 练习面板::判定表() const {
    std::vector<键判定> 表;
    if (按序()) {
        for (size_t i = 0; i < 题_.答案.size(); ++i) {
            const std::string 对键 = 键之于(题_.答案[i]);
            if (i < 序列_.size() && 序列_[i] == 题_.答案[i]) {
                表.push_back({对键, true, true});
                continue;
            }
            if (i < 序列_.size()) 表.push_back({键之于(序列_[i]), false, true});
            表.push_back({对键, true, false});
        }
        return 表;
    }
    for (int o : 题_.选项) {
        const std::string k = 键之于(o);
        const bool 对 = std::find(题_.答案.begin(), 题_.答案.end(), o) != 题_.答案.end();
        表.push_back({k, 对, 键组_.选了(k)});
    }
    return 表;
}

// The verdict: the right answer in words and in sound, the round's count, what the buttons do
// next (hear the answer again; the next question, or at the round's end the next level or the
// same level again). The answer goes to the program's listener (the answer log).
void 练习面板::判定后(const 答卷& 答) {
    if (答.通过) ++答对_;
    // A chord's answer is its name, then its inversion; the notes of a melody stand in a row.
    // TRANSLATORS: between a chord's name and its inversion in the shown answer
    const std::string 隔 = 种类_ == 练习种类::和弦 ? tr("，") : std::string(" ");
    std::string 正确;
    for (int a : 题_.答案)
        正确 += (正确.empty() ? "" : 隔) + tr(练习::项名(种类_, a));
    设文本("结果", 答.通过 ? trf("答对了：{0}", 正确) : trf("正确答案：{0}", 正确));
    显示作答(true);
    摆谱();
    显示谱(判定谱面());
    轮完_ = 第几题_ >= 每轮题数;
    const bool 过关 = 轮完_ && 答对_ >= 过关题数 && !练习轮();
    if (过关) 练习进度::通过(种类_, 关卡_);
    显示进度();
    设文本("按钮1文本", tr("再听答案"));
    std::string 二 = tr("下一题");
    if (轮完_) 二 = 过关 && 关卡_ < 练习::关卡数 ? tr("下一关") : tr("再来一轮");
    设文本("按钮2文本", 二);
    if (auto 下 = UI对象.find("下一关"); 下 != UI对象.end())
        下->second.对象->setActive(关卡_ < 练习进度::最高关卡(种类_));
    奏答案();
    测试面板::判定后(答);
}

// For the log: the exercise, and its answer items (练习::记录项) as bits in place of keys.
作答 练习面板::作答之于(const 答卷& 答) const {
    作答 a = 测试面板::作答之于(答);
    a.练习 = 种类_;
    a.音色 = 当前音色名();
    auto 掩码 = [this](const std::vector<int>& 项) {
        键位掩码 m = 0;
        for (int i : 项)
            if (int k = 练习::记录项(种类_, i); k >= 1 && k <= 64) m |= 琴键位(k);
        return m;
    };
    a.播放 = 掩码(题_.答案);
    a.回答 = 掩码(已选项());
    return a;
}

bool 练习面板::判定后按下(int 按钮) {
    if (按钮 == 1) {
        奏答案();
        return true;
    }
    if (!轮完_) {
        ++第几题_;
        下一题();
        return true;
    }
    const bool 过关 = 答对_ >= 过关题数 && !练习轮();
    开轮(种类_, 过关 ? std::min(关卡_ + 1, 练习::关卡数) : 关卡_);
    return true;
}

void 练习面板::测试完成(bool 通过) {
    (void)通过;
    隐藏自己();
}

// No videos here: the exercises have nothing to revive.
void 练习面板::看广告后(std::function<void()> 奖励) {
    (void)奖励;
}
