// The history screen (see 历史成绩.h).
#include "home/历史成绩.h"

#include <algorithm>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/shape.h"
#include "engine/ui/text.h"
#include "home/成绩文本.h"
#include "home/滚动指示.h"
#include "home/滚动键.h"
#include "home/进步图.h"
#include "home/进步曲线.h"
#include "records/玩家.h"
#include "ui/导航.h"
#include "ui/行列表.h"
#include "ui/行窗口.h"

namespace {
constexpr float k滑块最短 = 48;  // canvas units: the thumb stays big enough to see and grab
}

void 历史成绩::awake() {
    面板::awake();
    返回按钮 = "返回";  // Escape
    wantUpdates();
}

void 历史成绩::初始化() {
    按开始.clear();
    if (const ::玩家* p = 玩家()) {
        按开始.reserve(p->闯关字典.大小());
        for (auto& [键, r] : p->闯关字典)
            按开始.push_back(&r);
    }
    eng::GameObject* 容器 = UI对象.at("成绩列表").对象;
    if (auto* 父 = 容器->parent()) 视口 = 父->getComponent<eng::ScrollRect>();
    // Row i shows the i-th newest run: the records in reverse order of enumeration.
    列表 = 容器->addComponent<行列表>(
        行模板,
        行列表::设置回调(
            [this](列表行& 行, int i) {
                生成历史成绩对象(行, *按开始[按开始.size() - 1 - static_cast<size_t>(i)]);
            },
            "历史成绩::生成历史成绩对象"),
        克隆来源);
    列表->设置行数(static_cast<int>(按开始.size()));
    画进步();
    更新指示();
}

void 历史成绩::生成历史成绩对象(列表行& 行, const 闯关& r) {
    行.gameObject()->rect().localScale = {1, 1, 1};
    if (auto* 文本 = 行.gameObject()->findChild("成绩文本"))
        if (auto* 字 = 文本->getComponent<eng::Text>()) 字->text = 成绩文本(r);
    if (auto* 时间 = 行.gameObject()->findChild("时间文本"))
        if (auto* 字 = 时间->getComponent<eng::Text>()) 字->text = 开始时间文本(r);
}

void 历史成绩::点击(const std::string& 名称) {
    if (名称 == "弱项分析") {
        if (auto* 去向 = 导航::当前()) 去向->打开弱项分析();
        return;
    }
    隐藏自己();
}

void 历史成绩::画进步() {
    eng::GameObject* 图 = UI对象.at("进步图").对象;
    auto* 形 = 图->getComponent<eng::Shape>();
    // One column per canvas unit of the plot's width: at most a few per pixel at any size.
    int 列数 = std::max(1, static_cast<int>(布局矩形(*图).w));
    if (形) 进步图::画(*形, 按开始, 列数);
    UI对象.at("空白文本").对象->setActive(按开始.empty());
    if (auto* 字 = 获取UI<eng::Text>("概况文本")) 字->text = 进步概况(按开始);
}

void 历史成绩::update() {
    更新指示();
}

bool 历史成绩::按键(const eng::KeyEvent& 按下) {
    auto 键 = 滚动键之于(按下);
    if (!键) return false;
    if (!视口 || !列表) return true;
    eng::layoutWorld(eng::Engine::current().world());  // the view's size and the list's height
    auto* 竖排 = 列表->gameObject()->getComponent<eng::VerticalLayoutGroup>();
    float 步长 = 竖排 ? 竖排->spacing : 0;
    if (列表->行数() > 0) {
        // Any row tells the height; all rows share the template's.
        行范围 见 = 列表->看见的行();
        if (列表行* 行 = 见.个数() ? 列表->行(见.首) : nullptr)
            步长 += 行->gameObject()->rect().sizeDelta.y * 行->gameObject()->rect().localScale.y;
    }
    视口->scrollDownTo(
        滚到(*键, 视口->scrolledDown(), 步长, 视口->viewHeight(), 视口->scrollRange()));
    return true;
}

void 历史成绩::更新指示() {
    if (!视口 || !列表) return;
    auto 读数 = 读视口(*列表->gameObject());
    float 已滚 = 读数 ? 读数->已滚 : 0, 视高 = 读数 ? 读数->视高 : 0;
    float 总高 = 列表->gameObject()->rect().sizeDelta.y;
    eng::GameObject* 轨道 = UI对象.at("滚动条").对象;
    float 轨高 = 布局矩形(*轨道).h;
    滑块位置 位 = 算滑块(已滚, 视高, 总高, 轨高 > 0 ? k滑块最短 / 轨高 : 0);
    eng::RectTransform& r = UI对象.at("滑块").对象->rect();
    r.anchorMin = {0, 1 - 位.上 - 位.长};
    r.anchorMax = {1, 1 - 位.上};
    r.sizeDelta = {0, 0};
    r.anchoredPosition = {0, 0};
    轨道->setActive(总高 > 视高);
    if (auto* 字 = 获取UI<eng::Text>("位置文本"))
        字->text = 位置文本(列表->看见的行(), 列表->行数());
}
