// What the simulated SDK puts on screen, built in code from the engine's UI controls: the
// full-screen video with its countdown and close button, and the consent dialog. Both cover
// the whole canvas, so nothing beneath them takes a press while they are up.
#pragma once

#include <string>

namespace eng {
class Button;
class GameObject;
class Text;
class World;
}  // namespace eng

namespace adsdk {

struct VideoScreen {
    eng::GameObject* root = nullptr;
    eng::Button* video = nullptr;  // the picture: a press is a click on the advertisement
    eng::Text* countdown = nullptr;
    eng::Button* close = nullptr;  // the object "关闭广告", always present
};

struct ConsentScreen {
    eng::GameObject* root = nullptr;
    eng::Button* agree = nullptr;    // "同意"
    eng::Button* decline = nullptr;  // "拒绝"
};

// The parent should be drawn above every panel; null makes a canvas of their own.
VideoScreen buildVideoScreen(eng::World& world, eng::GameObject* parent);
ConsentScreen buildConsentScreen(eng::World& world, eng::GameObject* parent);

// The countdown caption for the seconds left (0: the reward is earned).
std::string countdownCaption(int secondsLeft);

}  // namespace adsdk
