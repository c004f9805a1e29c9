// The home screen's buttons (see 首页.h).
#include "ui/首页.h"

#include "loop/engine.h"
#include "pitch/音感测试.h"
#include "records/玩家.h"
#include "services/构建设置.h"
#include "ui/UI.h"

#include "ads/Ads.h"

namespace {
void 未建成(const std::string& 按钮) {
    eng::Engine::current().log().info("首页: \"" + 按钮 +
                                      "\" opens a screen that is not built yet");
}
}  // namespace

void 首页::点击(const std::string& 名称) {
    if (名称 == "闯关模式") {
        UI::单例().显示面板<音感测试>(
            "UI/音感测试/音感测试", UI层级::中层,
            eng::Callback<音感测试*>(
                [this](音感测试* p) {
                    玩家()->开始新闯关();  // the new run becomes the current one
                    p->初始化(1, 0, 0);
                },
                "首页::开始闯关"));
    } else if (名称 == "自由体验") {
        未建成(名称);
    } else if (名称 == "历史成绩") {
        未建成(名称);
    } else if (名称 == "开发人员") {
        // Nothing: the credits are on the button itself.
    } else if (名称 == "支持一下作者") {
        Ads::PlayAd(
            eng::Callback<>([] { eng::Engine::current().log().info("十分感谢"); }, "首页::感谢"),
            {}, {}, {});
    } else if (名称 == "一键加群") {
        打开加群链接();
    }
}
