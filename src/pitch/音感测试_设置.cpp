// Pitch test: set-up of a level, the choice of its notes, key looks and tones, picking keys.
#include <algorithm>

#include "pitch/音感测试.h"
#include "services/方法.h"
#include "services/音效.h"
#include "ui/image.h"
#include "ui/text.h"

std::vector<std::vector<int>> 音感测试::音色分组() {
    return {{3, 7, 8, 12, 15, 19, 20, 24},
            {1, 5, 10, 13, 17, 22, 25},
            {2, 4, 6, 9, 11, 14, 16, 18, 21, 23}};
}

eng::GameObject* 音感测试::琴键(int k) {
    auto it = UI对象.find(std::to_string(k));
    return it == UI对象.end() ? nullptr : it->second.对象;
}

void 音感测试::设文本(const std::string& 名称, const std::string& 文本) {
    if (auto* t = 获取UI<eng::Text>(名称)) t->text = 文本;
}

void 音感测试::初始化(int 关卡, int 类型, int 复用) {
    ++设置代_;
    // A set-up during a listening stage replaces it: two countdowns must never interleave.
    stopAllRoutines();
    游戏类型 = 类型;
    当前关卡 = 关卡;
    测试状态 = 0;
    重播次数 = 2;
    玩家点击琴键.clear();
    音色列表 = 音色分组();
    for (int k = 1; k <= 25; ++k) {
        放弃选中(k);
        方法::单例().清理(琴键(k), 0);  // the marks of the previous judging
    }
    设文本("关卡", "第" + std::to_string(关卡) + "关");
    设文本("按钮1文本", "再听一遍（剩余" + std::to_string(重播次数) + "遍）");
    设文本("按钮2文本", "确定提交");
    if (复用 == 0) 确定当前关卡播放音色(关卡);
    一阶段();
}

void 音感测试::确定当前关卡播放音色(int 关卡) {
    当前关卡音色.clear();
    auto& m = 方法::单例();
    当前关卡音色组 = m.随机数(0, 1);
    int n = std::min(关卡, 3);
    std::vector<int> 池;
    for (int k = 1; k <= 25; ++k)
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
        auto& g = 音色列表[static_cast<size_t>(当前关卡音色组)];
        拿走(g, m.随机数(0, static_cast<int>(g.size()) - 1));
    }
    for (int i = 0; i < 关卡 - n; ++i)
        拿走(池, m.随机数(0, static_cast<int>(池.size()) - 1));
}

void 音感测试::设键图(int k, const std::string& 前缀) {
    eng::GameObject* key = 琴键(k);
    if (!key || !key->parent()) return;
    auto* img = 获取UI<eng::Image>(std::to_string(k));
    if (!img) return;
    img->sprite = 方法::单例().加载<eng::Sprite>(前缀 + key->parent()->name());
}

void 音感测试::选中(int k) {
    设键图(k, "图片/选中");
}

void 音感测试::放弃选中(int k) {
    设键图(k, "图片/");
}

void 音感测试::播放(int k) {
    音效::单例().播放音效("音感/" + std::to_string(k), false);
}

void 音感测试::点击(const std::string& 名称) {
    if (方法::单例().判断数字(名称)) {
        int k = std::stoi(名称);
        if (!钢琴可弹) return;
        auto it = std::find(玩家点击琴键.begin(), 玩家点击琴键.end(), k);
        if (it != 玩家点击琴键.end()) {
            放弃选中(k);
            玩家点击琴键.erase(it);
        } else {
            播放(k);
            玩家点击琴键.push_back(k);
            选中(k);
        }
        return;
    }
    if (名称 == "再听一遍")
        按钮1事件();
    else if (名称 == "提交")
        按钮2事件();
}
