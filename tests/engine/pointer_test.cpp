// Pointer input: the topmost raycast target takes the press, clicks fire on release over the
// pressed control, disabled or hidden controls fire nothing, dragging a list cancels a click.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

namespace {

// Drives buttons and a scroll view through queued pointer events and counts the clicks that come
// out. SetUp puts one canvas into the world, and button() adds an image with a Button whose click
// event bumps a counter owned by the test. Events only wait in a queue until frame() runs, so the
// tests queue a whole gesture, run a frame and then look at the counters. Positions are canvas
// coordinates, with the centre at (960, 540).
class PointerTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = world().create("canvas");
        canvas->addComponent<eng::Canvas>();
    }
    eng::Button* button(const char* name, eng::GameObject* parent, eng::Vec2 pos, int& clicks) {
        auto* o = world().create(name, parent ? parent : canvas);
        o->rect().anchoredPosition = pos;
        o->rect().sizeDelta = {200, 100};
        o->addComponent<eng::Image>();
        auto* b = o->addComponent<eng::Button>();
        // The counter is captured by reference, so it has to be alive whenever the button can
        // still fire.
        b->onClickEvent.add([&clicks] { ++clicks; });
        return b;
    }
    eng::GameObject* canvas = nullptr;
};

TEST_F(PointerTest, ClickAtCentreFiresOnce) {
    int clicks = 0;
    auto* b = button("b", nullptr, {0, 0}, clicks);
    click(b->gameObject());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ControlsThatMustNotFire) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the setup lambdas capture nothing; what they
        // need comes in as arguments.
        void (*setup)(eng::Button*, eng::GameObject* cover, eng::GameObject* parent);
    };
    const Case cases[] = {
        {"not interactable",
         [](eng::Button* b, eng::GameObject*, eng::GameObject*) { b->interactable = false; }},
        {"under an inactive object",
         [](eng::Button*, eng::GameObject*, eng::GameObject* parent) { parent->setActive(false); }},
        {"covered by a later image",
         [](eng::Button*, eng::GameObject* cover, eng::GameObject*) { cover->setActive(true); }},
        {"button disabled",
         [](eng::Button* b, eng::GameObject*, eng::GameObject*) { b->setEnabled(false); }},
    };
    for (const auto& c : cases) {
        int clicks = 0;
        auto* parent = world().create("parent", canvas);
        parent->rect().sizeDelta = {400, 400};
        auto* b = button("b", parent, {0, 0}, clicks);
        // Created after the parent under the same canvas, the cover lies on top of the button. It
        // starts inactive so that it blocks the click just in the case that switches it on.
        auto* cover = world().create("cover", canvas);
        cover->rect().sizeDelta = {1920, 1080};
        cover->addComponent<eng::Image>();
        cover->setActive(false);
        c.setup(b, cover, parent);
        // Parent and button are both centred, so this point hits the button in each case and a
        // count of 0 comes from the setup, not from a miss.
        auto centre = eng::Vec2{960, 540};
        eng::queueClickAt(e(), centre);
        e().frame();
        EXPECT_EQ(clicks, 0) << c.what;
        parent->destroy();
        cover->destroy();
        // Lets the destroyed objects go before the next case builds its own at the same place.
        e().frame();
    }
}

TEST_F(PointerTest, ReleaseOutsideThePressedControlDoesNotClick) {
    int a = 0, b = 0;
    button("a", nullptr, {-300, 0}, a);
    button("b", nullptr, {300, 0}, b);
    // The buttons span x 560 to 760 and 1160 to 1360. The press at 660 lands on a and the release
    // at 1260 on b, so b must not take a release whose press it did not get.
    e().pointer().queueDown({960 - 300, 540});
    e().pointer().queueUp({960 + 300, 540});
    e().frame();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(PointerTest, TextOverButtonDoesNotBlockIt) {
    int clicks = 0;
    auto* b = button("b", nullptr, {0, 0}, clicks);
    auto* label = world().create("label", b->gameObject());
    label->rect().sizeDelta = {200, 100};
    label->addComponent<eng::Text>();  // texts are not raycast targets
    click(b->gameObject());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ClickOnChildImageBubblesToButton) {
    int clicks = 0;
    auto* b = button("b", nullptr, {0, 0}, clicks);
    auto* icon = world().create("icon", b->gameObject());
    icon->rect().sizeDelta = {50, 50};
    icon->addComponent<eng::Image>();
    // The icon has no click handler of its own; the click reaches the button through the icon's
    // parent.
    click(icon);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, DraggingAScrollViewMovesItAndCancelsTheClick) {
    auto* view = world().create("view", canvas);
    view->rect().sizeDelta = {400, 300};
    view->addComponent<eng::Image>();
    view->addComponent<eng::ScrollRect>();
    auto* content = world().create("Content", view);
    content->rect().anchorMin = content->rect().anchorMax = {0.5f, 1};
    content->rect().pivot = {0.5f, 1};
    content->rect().sizeDelta = {400, 1000};
    int clicks = 0;
    auto* b = button("row", content, {0, -100}, clicks);
    b->gameObject()->rect().anchorMin = b->gameObject()->rect().anchorMax = {0.5f, 1};
    // No frame has run yet, so placement has to be computed before the row's centre can be read as
    // the press point.
    eng::layoutWorld(world());
    eng::Vec2 start = b->gameObject()->placement.center();
    e().pointer().queueDown(start);
    e().pointer().queueMove({start.x, start.y + 40});
    // The row travels with the content, so it is the drag that must cancel the click, not a
    // release somewhere else. The content follows the full 120 from the press point; no start
    // threshold is taken off.
    e().pointer().queueMove({start.x, start.y + 120});
    e().pointer().queueUp({start.x, start.y + 120});
    e().frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->rect().anchoredPosition.y, 120, 1e-3);
    // Dragging far beyond the end stops at the content's end.
    e().pointer().queueWheel({960, 540}, -100);
    e().frame();
    EXPECT_NEAR(content->rect().anchoredPosition.y, 1000 - 300, 1e-3);
}

}  // namespace
