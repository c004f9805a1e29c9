// Layout rectangles: anchors, offsets, pivot, scale, and the canvas placement they give.
#include <gtest/gtest.h>

#include "engine/scene/rect_transform.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_behaviour.h"
#include "support/engine_fixture.h"

namespace {

// Compares rectangles that layout computes with numbers worked out by hand. The first two tests
// call rectInParent on a lone RectTransform with an explicit parent rectangle, so they need
// neither an engine nor a world. The LayoutTest cases build a small object tree under a Canvas,
// run layoutWorld and then read placement, which is in the coordinates of a 1920 by 1080 canvas. Y
// grows upwards, so an anchor y of 1 is the parent's top edge.
TEST(RectTransformTest, OffsetsAndRectInParent) {
    struct Case {
        const char* what;
        eng::Vec2 anchorMin, anchorMax, pivot, pos, size;
        eng::Rect want;
    };
    const eng::Rect parent{0, 0, 1000, 500};
    const Case cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {450, 225, 100, 50}},
        {"stretch fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 500}},
        {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {10, 5, 980, 490}},
        {"top-left pivot", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 40}, {10, 450, 100, 40}},
        {"moved up 50",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 50},
         {10, 10},
         {495, 295, 10, 10}},
    };
    for (const auto& c : cases) {
        eng::RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.pos;
        rt.sizeDelta = c.size;
        EXPECT_EQ(rt.rectInParent(parent), c.want) << c.what;
    }
}

TEST(RectTransformTest, SettingOffsetsToZeroFillsStretchedParent) {
    eng::RectTransform rt;
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    // At a pivot of 0.5 the shares on the two sides of the pivot are equal, and swapping them
    // would go unnoticed; 0.3 and 0.7 bring such a mix-up to light.
    rt.pivot = {0.3f, 0.7f};
    rt.anchoredPosition = {40, -25};
    rt.sizeDelta = {-100, 60};
    rt.anchoredPosition = {0, 0};
    // Position 0 and size (-100, 60) put the offsets at min (30, -42) and max (-70, 18), so both
    // setters have work to do. The second call must leave the edge placed by the first where it
    // is.
    rt.setOffsetMax({0, 0});
    rt.setOffsetMin({0, 0});
    eng::Rect r = rt.rectInParent({0, 0, 800, 600});
    EXPECT_NEAR(r.x, 0, 1e-4);
    EXPECT_NEAR(r.y, 0, 1e-4);
    EXPECT_NEAR(r.w, 800, 1e-4);
    EXPECT_NEAR(r.h, 600, 1e-4);
}

class LayoutTest : public testsupport::EngineTest {};

TEST_F(LayoutTest, ScaleAndNestingReachTheCanvas) {
    auto* canvas = world().create("canvas");
    canvas->addComponent<eng::Canvas>();
    auto* box = world().create("box", canvas);
    box->rect().sizeDelta = {200, 100};
    // Scaling about the centre turns 200 by 100 into 400 by 200, so the corner lies (200, 100)
    // from the centre instead of (100, 50).
    box->rect().localScale = {2, 2, 1};
    auto* inner = world().create("inner", box);
    inner->rect().anchorMin = {1, 1};
    inner->rect().anchorMax = {1, 1};
    inner->rect().sizeDelta = {10, 10};
    eng::layoutWorld(world());
    EXPECT_NEAR(box->placement.center().x, 960, 1e-3);
    EXPECT_NEAR(box->placement.center().y, 540, 1e-3);
    // The inner centre sits on the box's top-right corner, which the box's scale moved out.
    EXPECT_NEAR(inner->placement.center().x, 960 + 200, 1e-3);
    EXPECT_NEAR(inner->placement.center().y, 540 + 100, 1e-3);
}

TEST_F(LayoutTest, VerticalListStacksActiveChildrenAndFitsHeight) {
    auto* canvas = world().create("canvas");
    canvas->addComponent<eng::Canvas>();
    auto* list = world().create("list", canvas);
    list->rect().anchorMin = list->rect().anchorMax = {0.5f, 1};
    list->rect().pivot = {0.5f, 1};
    // The height starts at 0 and is filled in by the layout group: 215 for two active rows.
    list->rect().sizeDelta = {400, 0};
    auto* v = list->addComponent<eng::VerticalLayoutGroup>();
    v->spacing = 10;
    v->paddingTop = 5;
    std::vector<eng::GameObject*> rows;
    for (int i = 0; i < 3; ++i) {
        auto* r = world().create("row" + std::to_string(i), list);
        r->rect().sizeDelta = {0, 100};
        rows.push_back(r);
    }
    // A hidden row takes up neither height nor spacing. Row 2 is therefore centred at 915;
    // counting the hidden row would put it at 805.
    rows[1]->setActive(false);
    eng::layoutWorld(world());
    EXPECT_NEAR(rows[0]->placement.center().y, 1080 - 5 - 50, 1e-3);
    EXPECT_NEAR(rows[2]->placement.center().y, 1080 - 5 - 100 - 10 - 50, 1e-3);
    EXPECT_NEAR(list->rect().sizeDelta.y, 5 + 100 + 10 + 100, 1e-3);
}

}  // namespace
