// The wait of a rewarded-video button for its video (see 等视频.h).
#include "ads/等视频.h"

#include "ads/Ads.h"
#include "ads/看广告.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "services/偏好.h"
#include "services/语言.h"

namespace {
// Whether PlayAd would show a video (or grant the reward) now.
bool 可以播放() {
    return 偏好().getInt("mmmmmgg") == 1 || (Ads::instance && Ads::instance->IsReady());
}

void 可点(eng::GameObject* 按钮, bool 可) {
    if (!按钮) return;
    if (auto* b = 按钮->getComponent<eng::Selectable>()) b->interactable = 可;
}
}  // namespace

void 等视频::请求(eng::Component& 屏幕, eng::GameObject* 按钮, eng::Text* 文字,
                  std::function<void()> 奖励, const char* 名称) {
    if (可以播放() || !Ads::instance) {
        看完广告后(屏幕, std::move(奖励), 名称);
        return;
    }
    eng::GameObject* 屏幕对象 = 屏幕.gameObject();
    if (!屏幕对象) return;
    auto* 等 = 屏幕对象->getComponent<等视频>();
    if (!等) 等 = 屏幕对象->addComponent<等视频>();
    等->开始(按钮, 文字, std::move(奖励), 名称);
}

void 等视频::开始(eng::GameObject* 按钮, eng::Text* 文字, std::function<void()> 奖励,
                  const char* 名称) {
    复原();
    按钮_ = 按钮;
    文字_ = 文字;
    原文字_ = 文字 ? 文字->text : std::string();
    奖励_ = std::move(奖励);
    名称_ = 名称;
    if (文字) 文字->text = tr("加载中…");
    可点(按钮, false);
    等待_ = startRoutine(等到就绪());
}

// Gives the button its caption and its clicks back, and ends the wait.
void 等视频::复原() {
    if (等待_) stopRoutine(等待_);
    等待_ = 0;
    if (auto* t = 文字_.get()) t->text = 原文字_;
    可点(按钮_.get(), true);
    按钮_ = {};
    文字_ = {};
}

eng::Routine 等视频::等到就绪() {
    auto& e = eng::Engine::current();
    const double 截止 = e.time() + 最长等待秒数;
    while (!可以播放()) {
        if (!按钮_.get() || e.time() >= 截止) {
            // The SDK keeps loading: a later press asks again.
            等待_ = 0;
            复原();
            co_return;
        }
        co_await eng::nextFrame();
    }
    auto 奖励 = std::move(奖励_);
    const char* 名称 = 名称_;
    等待_ = 0;
    复原();
    看完广告后(*this, std::move(奖励), 名称);
}
