// The level select's covers and tries (see 选关.h): a paid-out video unlocks its own row's level;
// a one-try unlock lasts until the test it opened has closed (see 一次解锁.h).
#include "ads/等视频.h"
#include "engine/ui/text.h"
#include "levels/一次解锁.h"
#include "levels/解锁方式.h"
#include "levels/选关.h"
#include "records/存档.h"
#include "records/玩家.h"
#include "records/规则.h"
#include "ui/列表行.h"

namespace {

有序字典<int, bool>& 关卡表(玩家& 记录, 测试种类 测试) {
    return 测试 == 测试种类::音感 ? 记录.音感关卡 : 记录.节奏感关卡;
}
const 有序字典<int, bool>& 关卡表(const 玩家& 记录, 测试种类 测试) {
    return 测试 == 测试种类::音感 ? 记录.音感关卡 : 记录.节奏感关卡;
}

// Whether the player record holds the level as unlocked. A level it has no entry for (a save
// file the game did not write, say one whose list holds a level 0 alone) is as on a new record:
// open up to 规则::初始开放关卡.
bool 已解锁(const 玩家* 记录, 测试种类 测试, int 关卡) {
    if (!记录) return false;
    const bool* v = 关卡表(*记录, 测试).查找(关卡);
    return v ? *v : 关卡 <= 规则::初始开放关卡;
}

}  // namespace

bool 选关::开放(测试种类 测试, int 关卡) const {
    return 已解锁(玩家(), 测试, 关卡) || 一次解锁::单例().含(测试, 关卡);
}

void 选关::更新封面(测试种类 测试, int 关卡) {
    if (列表行* r = 行(测试, 关卡))
        if (eng::GameObject* 封面 = r->对象("解锁底板")) 封面->setActive(!开放(测试, 关卡));
}

void 选关::点封面(测试种类 测试, int 关卡) {
    // A video still loading shows on the cover, then plays once ready; a video closed before its
    // reward pays nothing.
    列表行* r = 行(测试, 关卡);
    等视频::请求(
        *this, r ? r->对象("解锁底板") : nullptr, r ? r->文本("解锁底板/Text") : nullptr,
        [this, 测试, 关卡] { 解锁(测试, 关卡); }, "选关::解锁");
}

void 选关::解锁(测试种类 测试, int 关卡) {
    if (!开放(测试, 关卡)) {
        if (解锁方式之于(关卡) == 解锁方式::永久) {
            if (::玩家* 记录 = 玩家()) {
                关卡表(*记录, 测试).设置(关卡, true);
                存档::单例().保存存档();
            }
        } else {
            一次解锁::单例().加(测试, 关卡);
        }
    }
    更新封面(测试, 关卡);
}

void 选关::体验(测试种类 测试, int 关卡) {
    导航* 去向 = 导航::当前();
    if (!去向) return;
    bool 只此一次 = !已解锁(玩家(), 测试, 关卡) && 一次解锁::单例().含(测试, 关卡);
    面板* 测试面板 = 去向->体验(测试, 关卡);
    if (测试面板 && 只此一次) startRoutine(等体验结束(测试面板, 测试, 关卡));
}

eng::Routine 选关::等体验结束(eng::Ref<eng::Component> 测试面板, 测试种类 测试, int 关卡) {
    while (eng::Component* p = 测试面板.get()) {
        if (p->gameObject()->isDestroying()) break;
        co_await eng::nextFrame();
    }
    一次解锁::单例().用掉(测试, 关卡);
    更新封面(测试, 关卡);
}
