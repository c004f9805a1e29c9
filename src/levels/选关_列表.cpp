// The level select's list and back button (see 选关.h).
#include <fmt/format.h>

#include "engine/ui/text.h"
#include "levels/解锁方式.h"
#include "levels/选关.h"
#include "records/规则.h"
#include "services/语言.h"
#include "ui/列表行.h"

namespace {

// Builds the level list: 初始化 starts a routine that finds the two containers, puts a 行列表 on each
// and requests one row per frame. The list calls 设置行 back for a row, which fills its texts and
// ties its buttons to 体验 and 点封面. Rows count from 0 and levels from 1; 行, 设置行 and the request
// convert between them.
std::string 测试名(测试种类 测试) {
    return 测试 == 测试种类::音感 ? tr("音感测试") : tr("节奏感测试");
}

void 设文本(列表行& 行, const std::string& 名称, const std::string& 文本) {
    if (eng::Text* t = 行.文本(名称)) t->text = 文本;
}

}  // namespace

void 选关::初始化() {
    startRoutine(初始化关卡列表());
}

void 选关::点击(const std::string& 名称) {
    if (名称 == "返回") 隐藏自己();
}

eng::Routine 选关::初始化关卡列表() {
    auto 容器 = [this](const char* 名称) -> eng::GameObject* {
        auto it = UI对象.find(名称);
        return it == UI对象.end() ? nullptr : it->second.变换;
    };
    音感父级 = 容器("音感测试");
    节奏感父级 = 容器("节奏感测试");
    // The row list on each container places the rows by level, whatever order they arrive in.
    auto 挂列表 = [this](eng::GameObject* 父级, 测试种类 测试) -> 行列表* {
        if (!父级) return nullptr;
        // A list already on the container is reused, so running the routine again adds no second
        // one.
        if (auto* 已有 = 父级->getComponent<行列表>()) return 已有;
        return 父级->addComponent<行列表>(
            行模板,
            行列表::设置回调([this, 测试](列表行& 行, int 序号) { 设置行(测试, 行, 序号); },
                             测试 == 测试种类::音感 ? "选关::音感行" : "选关::节奏感行"),
            克隆源);
    };
    音感列表_ = 挂列表(音感父级, 测试种类::音感);
    节奏感列表_ = 挂列表(节奏感父级, 测试种类::节奏感);

    for (测试种类 测试 : {测试种类::音感, 测试种类::节奏感}) {
        for (int 关卡 = 1; 关卡 <= 规则::关卡数; ++关卡) {
            // A container that was not found leaves its list null: its rows are skipped, though
            // their frames still pass.
            if (行列表* l = 列表(测试)) l->请求(关卡 - 1);
            co_await eng::nextFrame();
        }
    }
}

行列表* 选关::列表(测试种类 测试) const {
    return 测试 == 测试种类::音感 ? 音感列表_ : 节奏感列表_;
}

列表行* 选关::行(测试种类 测试, int 关卡) const {
    行列表* l = 列表(测试);
    return l ? l->行(关卡 - 1) : nullptr;
}

void 选关::设置行(测试种类 测试, 列表行& 行, int 序号) {
    int 关卡 = 序号 + 1;
    设文本(行, "标题", 测试名(测试));
    设文本(行, "关卡", trf("第{0}关", 关卡));
    设文本(行, "体验", tr("开始体验"));
    设文本(行, "解锁底板/Text", 封面文字(关卡));
    if (eng::GameObject* 封面 = 行.对象("解锁底板")) 封面->setActive(!开放(测试, 关卡));
    // The callbacks hold the test and level by value, because they run after this call has
    // returned.
    行.点击("体验按钮", eng::Callback<>([this, 测试, 关卡] { 体验(测试, 关卡); }, "选关::体验"));
    行.点击("解锁底板",
            eng::Callback<>([this, 测试, 关卡] { 点封面(测试, 关卡); }, "选关::解锁底板"));
}
