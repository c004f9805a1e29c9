// Pitch test: set-up of a level, the choice of its notes, key looks and tones, picking keys.
#include <algorithm>

#include "engine/ui/text.h"
#include "pitch/音感测试.h"
#include "records/玩家.h"
#include "records/规则.h"
#include "services/方法.h"
#include "services/语言.h"
#include "services/音色选择.h"

std::vector<std::vector<int>> 音感测试::音色分组() {
    return {{3, 7, 8, 12, 15, 19, 20, 24},
            {1, 5, 10, 13, 17, 22, 25},
            {2, 4, 6, 9, 11, 14, 16, 18, 21, 23}};
}

std::string 音感测试::音色路径(int k) {
    return 琴键声音(当前音色(), k);
}

namespace {
std::vector<std::string> 琴键名() {
    std::vector<std::string> 名;
    for (int k = 1; k <= 规则::琴键数; ++k)
        名.push_back(std::to_string(k));
    return 名;
}
}  // namespace

// Keys that look alike share a parent, whose name ends each of their pictures' paths. A verdict
// mark sits just above its key's centre.
音感测试::音感测试()
    : 测试面板(琴键名(),
               按键组::外观{
                   {"图片/", true}, {"图片/选中", true}, {"图片/错误", true}, {"图片/漏选", true}},
               N_("您的音感很棒"), {0, 50}) {
    设操作说明(N_("选出你听到的音，然后确定提交"), "音感测试已过一关");
}

所需资源 音感测试::所需() {
    所需资源 r{{"UI/音感测试/音感测试", 对标记, 错标记, 漏标记}, {}};
    for (int k = 1; k <= 规则::琴键数; ++k)
        r.声音.push_back(音色路径(k));
    return r;
}

void 音感测试::awake() {
    面板::awake();
    音色_.载入(所需().声音);
    建键位提示();
}

void 音感测试::同步选择() {
    玩家点击琴键.clear();
    for (const auto& n : 键组_.已选())
        玩家点击琴键.push_back(std::stoi(n));
}

void 音感测试::设置(int 关卡, bool 复用) {
    当前关卡 = 关卡;
    音色列表 = 音色分组();
    同步选择();
    if (!复用) 确定当前关卡播放音色(关卡);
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
    键组_.设样子(std::to_string(k), 按键组::样子::选中);
}

void 音感测试::放弃选中(int k) {
    键组_.设样子(std::to_string(k), 按键组::样子::静止);
}

void 音感测试::播放(int k) {
    音色_.播放(音色路径(k));
}

void 音感测试::点键(const std::string& 名称) {
    if (!键组_.有(名称) || !钢琴可弹) return;
    int k = std::stoi(名称);
    // Picking sounds the key; un-picking is silent.
    if (!键组_.选了(名称)) 播放(k);
    键组_.切换(名称);
    同步选择();
}
