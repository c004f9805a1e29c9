// The home screen's buttons (see 首页.h).
#include "home/首页.h"

#include "ads/等视频.h"
#include "engine/loop/engine.h"
#include "engine/ui/text.h"
#include "services/构建设置.h"
#include "services/语言.h"
#include "ui/存档提示.h"
#include "ui/导航.h"
#include "ui/闯关流程.h"

// Matches the pressed button's name against a fixed chain and hands the work to the run flow, the
// navigation or the video request, keeping no state of its own. Where the current flow or
// navigation is null the press does nothing, as does a name not in the chain.
void 首页::点击(const std::string& 名称) {
    if (名称 == "闯关模式") {
        if (auto* 流程 = 闯关流程::当前()) 流程->开始();
    } else if (名称 == "自由体验") {
        if (auto* 去向 = 导航::当前()) 去向->打开自由体验();
    } else if (名称 == "历史成绩") {
        if (auto* 去向 = 导航::当前()) 去向->打开历史成绩();
    } else if (名称 == "设置") {
        if (auto* 去向 = 导航::当前()) 去向->打开设置();
    } else if (名称 == "开发人员") {
        // Nothing: the credits are on the button itself.
    } else if (名称 == "支持一下作者") {
        eng::GameObject* 按钮 = nullptr;
        // A missing entry leaves the button null, and then the caption below is null too; the
        // request is made either way.
        if (auto it = UI对象.find(名称); it != UI对象.end()) 按钮 = it->second.对象;
        eng::GameObject* 文本 = 按钮 ? 按钮->findChild("文本") : nullptr;
        等视频::请求(
            *this, 按钮, 文本 ? 文本->getComponent<eng::Text>() : nullptr,
            [] {
                // The callback captures nothing, so it uses neither this screen nor its button
                // when it runs.
                eng::Engine::current().log().info("十分感谢");
                显示提示(tr("感谢支持！"));
            },
            "首页::感谢");
    } else if (名称 == "弱项分析") {
        if (auto* 去向 = 导航::当前()) 去向->打开弱项分析();
    } else if (名称 == "弱项练习") {
        if (auto* 去向 = 导航::当前()) 去向->开始弱项练习();
    } else if (名称 == "更多练习") {
        if (auto* 去向 = 导航::当前()) 去向->打开更多练习();
    } else if (名称 == "一键加群") {
        if (!打开加群链接()) 显示提示(tr("暂未开放加群"));
    }
}
