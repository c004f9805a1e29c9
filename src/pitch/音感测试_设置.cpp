// Pitch test: set-up of a level, the choice of its notes, key looks and tones, picking keys.
#include <algorithm>

#include "engine/ui/text.h"
#include "pitch/音感测试.h"
#include "records/玩家.h"
#include "records/规则.h"
#include "services/方法.h"

std::vector<std::vector<int>> 音感测试::音色分组() {
    return {{3, 7, 8, 12, 15, 19, 20, 24},
            {1, 5, 10, 13, 17, 22, 25},
            {2, 4, 6, 9, 11, 14, 16, 18, 21, 23}};
}

std::string 音感测试::音色路径(int k) {
    return "音感/" + std::to_string(k);
}

namespace {
std::vector<std::string> 琴键名() {
    std::vector<std::string> 名;
    for (int k = 1; k <= 规则::琴键数; ++k)
        名.push_back(std::to_string(k));
    return 名;
}
}  // namespace

// Keys that look alike share a parent, whose name ends each of their pictures' paths.
音感测试::音感测试()
    : 键盘_(*this, 琴键名(),
            按键组::外观{{"图片/", true}, {"图片/选中", true}, {"图片/错误", true}}),
      按钮_(
          *this, "您的音感很棒", [this] { return 玩家()->闯关().音感分数(); },
          结果按钮::步骤{.重播 = [this] { 一阶段(); },
                         .判定 = [this] { 测试结束(); },
                         .复活 = [this] { 广告复活(); },
                         .前进 = [this] { 前进(); },
                         .确认失败 = [this] { 交给节奏感测试(); },
                         .关闭 = [this] { 隐藏自己(); }}) {}

所需资源 音感测试::所需() {
    所需资源 r{{"UI/音感测试/音感测试", "UI/音感测试/对", "UI/音感测试/错"}, {}};
    for (int k = 1; k <= 规则::琴键数; ++k)
        r.声音.push_back(音色路径(k));
    return r;
}

void 音感测试::awake() {
    面板::awake();
    音色_.载入(所需().声音);
    建键位提示();
}

void 音感测试::设文本(const std::string& 名称, const std::string& 文本) {
    if (auto* 字 = 获取UI<eng::Text>(名称)) 字->text = 文本;
}

void 音感测试::设阶段(测试阶段 阶段) {
    测试状态 = static_cast<int>(阶段);
}

void 音感测试::同步选择() {
    玩家点击琴键.clear();
    for (const auto& n : 键盘_.已选())
        玩家点击琴键.push_back(std::stoi(n));
}

void 音感测试::初始化(int 关卡, int 类型, int 复用) {
    // A set-up during a listening stage replaces it: two countdowns must never interleave.
    stopAllRoutines();
    游戏类型 = 类型;
    当前关卡 = 关卡;
    设阶段(测试阶段::作答);
    重播次数 = 2;
    音色列表 = 音色分组();
    键盘_.复位();  // rest looks, no picks, the marks of the previous judging gone
    同步选择();
    设文本("关卡", "第" + std::to_string(关卡) + "关");
    按钮_.显示(阶段(), 模式(), 重播次数);
    if (复用 == 0) 确定当前关卡播放音色(关卡);
    一阶段();
}

void 音感测试::确定当前关卡播放音色(int 关卡) {
    当前关卡音色.clear();
    auto& m = 方法::单例();
    当前关卡音色组 = m.随机数(0, 1);
    int n = std::min(关卡, 3);
    std::vector<int> 池;
    for (int k = 1; k <= 规则::琴键数; ++k)
        池.push_back(k);
    auto 拿走 = [&](std::vector<int>& from, int index) {
        int k = from[static_cast<size_t>(index)];
        当前关卡音色.push_back(k);
        std::erase(音色列表[0], k);
        std::erase(音色列表[1], k);
        std::erase(音色列表[2], k);
        std::erase(池, k);
    };
    for (int i = 0; i < n; ++i) {
        auto& 组 = 音色列表[static_cast<size_t>(当前关卡音色组)];
        拿走(组, m.随机数(0, static_cast<int>(组.size()) - 1));
    }
    for (int i = 0; i < 关卡 - n; ++i)
        拿走(池, m.随机数(0, static_cast<int>(池.size()) - 1));
}

void 音感测试::选中(int k) {
    键盘_.设样子(std::to_string(k), 按键组::样子::选中);
}

void 音感测试::放弃选中(int k) {
    键盘_.设样子(std::to_string(k), 按键组::样子::静止);
}

void 音感测试::播放(int k) {
    音色_.播放(音色路径(k));
}

void 音感测试::点击(const std::string& 名称) {
    if (键盘_.有(名称)) {
        if (!钢琴可弹) return;
        int k = std::stoi(名称);
        // Picking sounds the key; un-picking is silent.
        if (!键盘_.选了(名称)) 播放(k);
        键盘_.切换(名称);
        同步选择();
        return;
    }
    if (名称 == "再听一遍")
        按钮1事件();
    else if (名称 == "提交")
        按钮2事件();
}
