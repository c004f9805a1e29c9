// Skipping unchanged frames: a frame counts as shown already only when every item would draw the
// same, texts included by content, on an output of the same size.
#include <gtest/gtest.h>

#include <functional>

#include "engine/backend/sdl/shown_frame.h"
#include "engine/ui/shape.h"

namespace {

// One item of each kind: image, text and shape. The text and shape items point at this Scene's own
// `caption` and `plot`, so a test can edit those in place without touching `items`. A copied Scene
// would have items still pointing into the original, so build a new one instead.
struct Scene {
    std::shared_ptr<const eng::Sprite> picture = std::make_shared<eng::Sprite>();
    eng::Text caption;
    eng::Shape plot;
    std::vector<eng::DrawItem> items;

    Scene() {
        caption.text = "闯关模式";
        caption.fontSize = 56;
        eng::DrawItem image;
        image.rect = {-260, -80, 520, 160};
        image.toCanvas.tx = 360;
        image.toCanvas.ty = 500;
        image.clip = {0, 0, 1920, 1080};
        image.color = {0.95f, 0.72f, 0.29f, 1};
        image.sprite = picture;
        // Copies the geometry, clip and colour, so the items differ only in kind and in what they
        // point to.
        eng::DrawItem text = image;
        text.kind = eng::DrawItem::Kind::Text;
        text.sprite = nullptr;
        text.text = &caption;
        plot.addLine({{0, 0}, {1, 1}}, eng::Color::white(), 2);
        eng::DrawItem shape = image;
        shape.kind = eng::DrawItem::Kind::Shape;
        shape.sprite = nullptr;
        shape.shape = &plot;
        items = {image, text, shape};
    }
};

TEST(ShownFrame, TheSameFrameOnTheSameOutputIsShownAlready) {
    Scene s;
    eng::ShownFrame shown;
    EXPECT_FALSE(shown.same(s.items, 1280, 720)) << "nothing was shown yet";
    shown.remember(s.items, 1280, 720);
    EXPECT_TRUE(shown.same(s.items, 1280, 720));
    Scene again;  // equal items built anew, the same picture
    again.picture = s.picture;
    // The item took its own pointer to the picture in the constructor, so setting `again.picture`
    // alone would not change it. The text item is left on again's own caption, a different object
    // with equal content, so the match below shows that texts are not compared by address.
    again.items[0].sprite = s.picture;
    again.items[2].shape = &s.plot;  // shapes, like pictures, by identity (and revision)
    EXPECT_TRUE(shown.same(again.items, 1280, 720));
    shown.forget();
    EXPECT_FALSE(shown.same(s.items, 1280, 720)) << "after an expose or resize";
}

TEST(ShownFrame, AnyVisibleChangeIsDrawn) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    };
    // Each case makes one change. The caption and plot cases leave `items` untouched, pointers
    // included, so they are noticed only if remember() kept the text's content and the shape's
    // revision. The cases with an item less or more leave the common leading items equal, so the
    // number of items has to count too.
    const Case cases[] = {
        {"moved", [](Scene& s) { s.items[0].toCanvas.tx += 1; }},
        {"resized", [](Scene& s) { s.items[0].rect.w -= 1; }},
        {"clipped", [](Scene& s) { s.items[1].clip.h = 500; }},
        {"tinted", [](Scene& s) { s.items[0].color.a = 0.5f; }},
        {"another picture", [](Scene& s) { s.items[0].sprite = std::make_shared<eng::Sprite>(); }},
        {"aspect kept", [](Scene& s) { s.items[0].preserveAspect = true; }},
        {"turned", [](Scene& s) { s.items[0].rotation = 5; }},
        {"scaled",
         [](Scene& s) {
             s.items[1].scale = {2, 2};
         }},
        {"caption rewritten in place", [](Scene& s) { s.caption.text = "自由体验"; }},
        {"caption larger", [](Scene& s) { s.caption.fontSize = 60; }},
        {"caption bold", [](Scene& s) { s.caption.bold = true; }},
        {"caption aligned", [](Scene& s) { s.caption.alignment = eng::TextAlign::Left; }},
        {"caption unwrapped", [](Scene& s) { s.caption.wrap = false; }},
        {"caption spaced", [](Scene& s) { s.caption.lineSpacing = 1.5f; }},
        {"shape redrawn in place",
         [](Scene& s) {
             s.plot.addLine({{0, 1}, {1, 0}}, eng::Color::white(), 2);
         }},
        {"shape cleared", [](Scene& s) { s.plot.clear(); }},
        {"an item less", [](Scene& s) { s.items.pop_back(); }},
        {"an item more", [](Scene& s) { s.items.push_back(s.items[0]); }},
        {"image and text swapped", [](Scene& s) { std::swap(s.items[0], s.items[1]); }},
    };
    for (const Case& c : cases) {
        // A fresh Scene and ShownFrame per case keep one change from hiding another, and the
        // output size stays the same, so only the change can make same() return false.
        Scene s;
        eng::ShownFrame shown;
        shown.remember(s.items, 1280, 720);
        c.change(s);
        EXPECT_FALSE(shown.same(s.items, 1280, 720)) << c.what;
    }
    // The reverse of the cases above: the items stay as remembered and only the output size
    // differs.
    Scene s;
    eng::ShownFrame shown;
    shown.remember(s.items, 1280, 720);
    EXPECT_FALSE(shown.same(s.items, 1920, 1080)) << "the output grew";
}

}  // namespace
