// The simulated SDK's screens (see sim_screens.h). Sizes are canvas units of the 1920 x 1080
// reference; buttons are at least 100 high so a finger finds them.
#include "ads/sdk/sim_screens.h"

#include <fmt/format.h>

#include "engine/loop/engine.h"
#include "engine/scene/world.h"
#include "engine/text/format_fields.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace adsdk {

namespace {

// The simulated service's captions in the player's language (the game's catalogue holds them).
std::string tr(std::string_view source) {
    // Without an engine there is no translator to ask, so the source text itself becomes the
    // caption.
    return eng::Engine::exists() ? eng::Engine::current().translator().tr(source)
                                 : std::string(source);
}

constexpr eng::Color kShade{0.04f, 0.05f, 0.08f, 0.97f};
constexpr eng::Color kPanel{0.13f, 0.15f, 0.20f, 1};
constexpr eng::Color kLight{0.95f, 0.95f, 0.95f, 1};
constexpr eng::Color kDark{0.10f, 0.10f, 0.12f, 1};
constexpr eng::Color kAccent{0.20f, 0.55f, 0.95f, 1};

// Anchors on the parent's opposite corners with a zero sizeDelta give the object its parent's
// exact rectangle, whatever size that has.
void fill(eng::GameObject* o) {
    auto& r = o->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = {0, 0};
}

// Anchored at `anchor` of the parent (0..1 each way), with the pivot at the same corner.
void place(eng::GameObject* o, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
    // Since pivot and anchor are the same point, `pos` is the gap between matching corners or
    // edges, with y pointing up. Anchor {0, 1} with pos {40, -30} puts the object's top left
    // corner 40 right of and 30 below the parent's.
    auto& r = o->rect();
    r.anchorMin = anchor;
    r.anchorMax = anchor;
    r.pivot = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
}

// Text switches its raycastTarget off when constructed, so a label never takes the press meant for
// the button beneath it.
eng::Text* addText(eng::World& world, eng::GameObject* parent, const char* name,
                   const std::string& text, int size, eng::Color color) {
    auto* o = world.create(name, parent);
    auto* t = o->addComponent<eng::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    return t;
}

// The image is the object's first graphic, which makes it the one the button's state tint colours.
// The caption is a child filling the button, so the caller need only place the button.
eng::Button* addButton(eng::World& world, eng::GameObject* parent, const char* name,
                       const std::string& caption, eng::Color face, eng::Color ink) {
    auto* o = world.create(name, parent);
    o->addComponent<eng::Image>()->color = face;
    auto* b = o->addComponent<eng::Button>();
    auto* t = addText(world, o, "文本", caption, 40, ink);
    fill(t->gameObject());
    return b;
}

// With a null parent each call makes a new canvas. The returned root is its child, not the canvas
// itself.
eng::GameObject* coverRoot(eng::World& world, eng::GameObject* parent, const char* name) {
    if (!parent) {
        parent = world.create(std::string(name) + "画布");
        parent->addComponent<eng::Canvas>();
        parent->setKeepAcrossLoads(true);
        fill(parent);
    }
    auto* root = world.create(name, parent);
    fill(root);
    return root;
}

}  // namespace

std::string countdownCaption(int secondsLeft) {
    if (secondsLeft <= 0) return tr("已获得奖励");
    std::string format = tr("{0} 秒后获得奖励");
    try {
        // A translated format can be malformed or ask for a huge width. Throwing here sends both
        // cases to the one fallback below, which needs no format string.
        if (!eng::formatFieldsFit(format)) throw fmt::format_error("too wide a field");
        return fmt::format(fmt::runtime(format), secondsLeft);
    } catch (const fmt::format_error&) {
        return std::to_string(secondsLeft) + " 秒后获得奖励";
    }
}

VideoScreen buildVideoScreen(eng::World& world, eng::GameObject* parent) {
    VideoScreen s;
    s.root = coverRoot(world, parent, "广告视频");
    s.root->addComponent<eng::Image>()->color = kShade;
    // The button sits on the root, so its area is the full screen; the texts above it let presses
    // through.
    s.video = s.root->addComponent<eng::Button>();

    auto* caption = addText(world, s.root, "广告", tr("广告"), 40, kLight);
    place(caption->gameObject(), {0, 1}, {40, -30}, {200, 80});
    caption->alignment = eng::TextAlign::Left;

    auto* picture = addText(world, s.root, "画面", tr("视频广告播放中"), 64, kLight);
    place(picture->gameObject(), {0.5f, 0.5f}, {0, 0}, {1200, 200});

    // The caption for 1 is only a starting text. The right edge lies 320 from the screen's, while
    // the close button spans 40 to 280, leaving a gap of 40.
    s.countdown = addText(world, s.root, "倒计时", countdownCaption(1), 40, kLight);
    place(s.countdown->gameObject(), {1, 1}, {-320, -30}, {520, 100});
    s.countdown->alignment = eng::TextAlign::Right;

    s.close = addButton(world, s.root, "关闭广告", tr("关闭"), kLight, kDark);
    place(s.close->gameObject(), {1, 1}, {-40, -30}, {240, 110});
    return s;
}

ConsentScreen buildConsentScreen(eng::World& world, eng::GameObject* parent) {
    ConsentScreen s;
    s.root = coverRoot(world, parent, "广告同意");
    s.root->addComponent<eng::Image>()->color = kShade;

    auto* box = world.create("对话框", s.root);
    place(box, {0.5f, 0.5f}, {0, 0}, {1100, 560});
    box->addComponent<eng::Image>()->color = kPanel;

    auto* ask = addText(world, box, "说明",
                        tr("我们希望使用设备信息为你展示更相关的广告。\n你可以随时在设置中更改。"),
                        40, kLight);
    place(ask->gameObject(), {0.5f, 1}, {0, -50}, {980, 260});

    s.agree = addButton(world, box, "同意", tr("同意"), kAccent, kLight);
    // Centres 180 either side of the middle and widths of 320 put the buttons at -340 to -20 and
    // 20 to 340, 40 apart.
    place(s.agree->gameObject(), {0.5f, 0}, {-180, 60}, {320, 120});
    s.decline = addButton(world, box, "拒绝", tr("拒绝"), kLight, kDark);
    place(s.decline->gameObject(), {0.5f, 0}, {180, 60}, {320, 120});
    return s;
}

}  // namespace adsdk
