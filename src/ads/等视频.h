// A screen's rewarded-video button while no video is ready yet: the button says "加载中…" and
// takes no clicks until the video has loaded, which then shows without a second click. One
// button waits at a time on a screen; pressing another moves the wait to it.
#pragma once

#include <functional>
#include <string>

#include "engine/loop/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

class 等视频 : public eng::Component {
  public:
    // How long a button waits for a video before it gives up and takes clicks again.
    static constexpr double 最长等待秒数 = 30;

    // Shows a video for `按钮` (its caption `文字`, null for none) on the screen `屏幕` and runs
    // `奖励` once it has paid out, as 看完广告后 does. With a video ready (or the reward granted
    // at once) it shows now; with no advertising component nothing happens, as before.
    static void 请求(eng::Component& 屏幕, eng::GameObject* 按钮, eng::Text* 文字,
                     std::function<void()> 奖励, const char* 名称);

    // Whether a button of this screen is waiting for its video.
    bool 等待中() const { return 按钮_.get() != nullptr; }

  private:
    void 开始(eng::GameObject* 按钮, eng::Text* 文字, std::function<void()> 奖励, const char* 名称);
    void 复原();
    eng::Routine 等到就绪();

    eng::Ref<eng::GameObject> 按钮_;
    eng::Ref<eng::Text> 文字_;
    std::string 原文字_;
    std::function<void()> 奖励_;
    const char* 名称_ = "";
    eng::RoutineId 等待_ = 0;
};
