// Pitch test: judging the picks, marking the keys, and the two result buttons in both modes.
#include <algorithm>

#include "ads/Ads.h"
#include "loop/engine.h"
#include "pitch/音感测试.h"
#include "records/存档.h"
#include "records/玩家.h"
#include "services/方法.h"
#include "ui/UI.h"

namespace {
bool 含(const std::vector<int>& v, int k) {
    return std::find(v.begin(), v.end(), k) != v.end();
}
}  // namespace

void 音感测试::测试结束() {
    钢琴可弹 = false;
    错误数量 = 0;
    for (int k = 1; k <= 25; ++k) {
        bool 播过 = 含(当前关卡音色, k), 选过 = 含(玩家点击琴键, k);
        if (播过 && 选过) {
            正确按键(k);
        } else if (播过 != 选过) {
            错误按键(k);
            ++错误数量;
        }
    }
    if (错误数量 == 0) {
        测试状态 = 2;
        设文本("按钮1文本", "您的音感很棒");
        设文本("按钮2文本", "确定");
        return;
    }
    测试状态 = 1;
    设文本("按钮1文本", "看广告复活");
    if (游戏类型 == 0)
        设文本("按钮2文本", "确定(" + std::to_string(6 * 玩家()->闯关().音感测试最高成绩) + "分)");
    else
        设文本("按钮2文本", "确定");
}

void 音感测试::正确按键(int k) {
    选中(k);
    加标记(k, "UI/音感测试/对");
}

void 音感测试::错误按键(int k) {
    设键图(k, "图片/错误");
    加标记(k, "UI/音感测试/错");
}

void 音感测试::加标记(int k, const std::string& 模板) {
    // The clone arrives in a later frame: by then the panel may be gone or set up anew, and a
    // mark of this judging must not show on a later level.
    eng::Ref<音感测试> 我 = this;
    eng::Ref<eng::GameObject> 键 = 琴键(k);
    int 代 = 设置代_;
    方法::单例().加载<eng::GameObject>(
        模板, eng::Callback<eng::GameObject*>([我, 键, 代](eng::GameObject* 标记) {
            if (!标记) return;
            音感测试* p = 我.get();
            if (!p || p->gameObject()->isDestroying() || p->设置代_ != 代 || !键 ||
                键->isDestroying()) {
                标记->destroy();
                return;
            }
            标记->setParent(键.get());
            标记->rect().anchoredPosition = {0, 50};
            标记->rect().localScale = {1, 1, 1};
        }));
}

void 音感测试::按钮1事件() {
    switch (测试状态) {
        case 0:
            重播();
            break;
        case 1:
            广告复活();
            break;
        case 2:
            通过后();
            break;
        default:
            break;
    }
}

void 音感测试::按钮2事件() {
    switch (测试状态) {
        case 0:
            测试结束();
            break;
        case 1:
            if (游戏类型 == 0) 交给节奏感测试();
            UI::单例().隐藏面板(g->name());
            break;
        case 2:
            通过后();
            break;
        default:
            break;
    }
}

// Both buttons of a passed level: the next level of a challenge run, or leave free play.
void 音感测试::通过后() {
    if (游戏类型 == 0)
        前进();
    else
        UI::单例().隐藏面板(g->name());
}

void 音感测试::重播() {
    if (重播次数 <= 0) return;
    --重播次数;
    设文本("按钮1文本", "再听一遍（剩余" + std::to_string(重播次数) + "遍）");
    一阶段();
}

void 音感测试::广告复活() {
    eng::Ref<音感测试> 我 = this;
    Ads::PlayAd(eng::Callback<>(
                    [我] {
                        if (auto* p = 我.get(); p && !p->gameObject()->isDestroying())
                            p->初始化(p->当前关卡, p->游戏类型, 1);
                    },
                    "音感测试::复活"),
                {}, {}, {});
}

void 音感测试::前进() {
    玩家()->闯关().音感测试最高成绩 = 当前关卡;
    if (当前关卡 <= 9) {
        初始化(当前关卡 + 1, 0, 0);
    } else {
        交给节奏感测试();
        UI::单例().隐藏面板(g->name());
    }
    存档::单例().保存存档();
}

void 音感测试::交给节奏感测试() {
    // The rhythm test continues the challenge run. Until that screen exists its template is
    // missing, so the panel manager only logs a line and the pitch panel still closes.
    UI::单例().显示面板<面板>("UI/节奏感测试/节奏感测试", UI层级::中层);
}
