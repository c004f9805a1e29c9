// Rhythm test: set-up of a level, the choice of its pattern, key looks and sounds, marking keys.
#include <algorithm>

#include "engine/ui/text.h"
#include "records/玩家.h"
#include "records/规则.h"
#include "rhythm/节奏感测试.h"
#include "services/方法.h"
#include "services/语言.h"

const std::vector<std::string>& 节奏感测试::音色() {
    static const std::vector<std::string> v{"clap", "hat", "kick"};
    return v;
}

std::string 节奏感测试::键名(const std::string& 音色, int 拍) {
    return 音色 + std::to_string(拍);
}

std::string 节奏感测试::声音路径(const std::string& 音色) {
    return "节奏感/" + 音色;
}

namespace {
std::vector<std::string> 全部键名() {
    std::vector<std::string> 名;
    for (const auto& s : 节奏感测试::音色())
        for (int b = 1; b <= 规则::节拍数; ++b)
            名.push_back(节奏感测试::键名(s, b));
    return 名;
}
std::map<std::string, std::vector<std::string>> 空选择() {
    return {{"clap", {}}, {"hat", {}}, {"kick", {}}};
}
}  // namespace

// A key at rest shows its row's picture: the key's parent is named after its timbre. A verdict
// mark sits on its key's centre.
节奏感测试::节奏感测试()
    : 测试面板(全部键名(),
               按键组::外观{{"图片/", true},
                            {"图片/选中方块", false},
                            {"图片/错误方块", false},
                            {"图片/漏选方块", false}},
               N_("您的节奏感很棒"), {0, 0}),
      clap{9, 13},
      hat{1, 3, 5, 7},
      kick{11, 15} {
    设操作说明(N_("标出你听到的节拍，然后确定提交"), "节奏感测试已过一关");
}

所需资源 节奏感测试::所需() {
    所需资源 r{{"UI/节奏感测试/节奏感测试", 对标记, 错标记, 漏标记}, {}};
    for (const auto& s : 音色())
        r.声音.push_back(声音路径(s));
    return r;
}

void 节奏感测试::awake() {
    面板::awake();
    音色_.载入(所需().声音);
    显示跳过(false);
}

void 节奏感测试::设置(int 级, bool 复用) {
    // The icon of a stopped playback goes back to its rest (where it already is otherwise).
    图标复位();
    显示跳过(false);
    关卡 = 级;
    玩家点击按键 = 空选择();
    if (!复用) 确定播放按键(级);
}

void 节奏感测试::确定播放按键(int 级) {
    当前关卡音色 = {{"clap", {}}, {"hat", {}}, {"kick", {}}};
    if (!规则::是关卡(级)) return;
    auto& m = 方法::单例();
    auto 抽音色 = [&m]() -> std::string { return m.随机数(0.0f, 1.0f) <= 0.5f ? "clap" : "kick"; };
    auto 加 = [this](const std::string& s, std::initializer_list<int> 拍) {
        auto& v = 当前关卡音色[s];
        v.insert(v.end(), 拍.begin(), 拍.end());
    };
    if (级 == 1) {
        加("kick", {1, 5, 9, 13});
        选择随机数(1, "kick");
        return;
    }
    if (级 == 2) {
        std::string T = 抽音色();
        加(T, {1, 3, 5, 7, 9, 13, 15});
        选择随机数(2, T);
        return;
    }
    for (int b = 1; b <= 规则::节拍数; ++b)
        当前关卡音色["hat"].push_back(b);
    if (级 <= 6) {
        std::string T = 抽音色();
        选择随机数(级 == 6 ? 级 + 2 : 级 + 1, T);
        return;
    }
    for (int i = 0; i < 2 * 级 - 1; ++i) {
        std::string T = 抽音色();
        选择随机数(1, T);
    }
}

// With every beat of the timbre taken already (a rare coin run at levels 9 and 10) the pick adds
// nothing and draws nothing: the pattern stays valid.
void 节奏感测试::选择随机数(int 个数, const std::string& 音色) {
    auto& v = 当前关卡音色[音色];
    std::vector<int> 候选;
    for (int b = 1; b <= 规则::节拍数; ++b)
        if (std::find(v.begin(), v.end(), b) == v.end()) 候选.push_back(b);
    for (int i = 0; i < 个数 && !候选.empty(); ++i) {
        int k = 方法::单例().随机数(0, static_cast<int>(候选.size()) - 1);
        v.push_back(候选[static_cast<size_t>(k)]);
        候选.erase(候选.begin() + k);
    }
}

const std::vector<int>& 节奏感测试::示范(const std::string& 音色) const {
    return 音色 == "clap" ? clap : 音色 == "hat" ? hat : kick;
}

void 节奏感测试::播放(const std::string& 音色) {
    音色_.播放(声音路径(音色));
}

void 节奏感测试::选中(const std::string& 键) {
    键组_.设样子(键, 按键组::样子::选中);
}

void 节奏感测试::放弃选中(const std::string& 键, const std::string& 音色) {
    (void)音色;  // the rest picture follows the key's parent, which is named after its timbre
    键组_.设样子(键, 按键组::样子::静止);
}

void 节奏感测试::同步选择() {
    玩家点击按键 = 空选择();
    for (const auto& n : 键组_.已选())
        玩家点击按键[键组_.所属(n)].push_back(n);
}

void 节奏感测试::点键(const std::string& 名称) {
    if (名称 == "跳过") {
        跳过示范();
        return;
    }
    if (!键组_.有(名称) || !按键可点) return;
    // Marking sounds the timbre at once; unmarking is silent.
    if (!键组_.选了(名称)) 播放(键组_.所属(名称));
    键组_.切换(名称);
    同步选择();
}
