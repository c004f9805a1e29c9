// The scroll view moved from code (kept within its range) and by a touch drag that starts after
// the drag threshold: the content stays under the finger from the press on.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "support/engine_fixture.h"

namespace {

class ScrollViewTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* canvas = world().create("canvas");
        canvas->addComponent<eng::Canvas>();
        auto* view = world().create("view", canvas);
        view->rect().sizeDelta = {400, 300};  // centred: canvas y 390 to 690
        view->addComponent<eng::Image>();
        scroll = view->addComponent<eng::ScrollRect>();
        content = world().create("Content", view);
        content->rect().anchorMin = content->rect().anchorMax = {0.5f, 1};
        content->rect().pivot = {0.5f, 1};
        content->rect().sizeDelta = {400, 1000};
        eng::layoutWorld(world());
    }
    float y() const { return content->rect().anchoredPosition.y; }
    eng::ScrollRect* scroll = nullptr;
    eng::GameObject* content = nullptr;
};

TEST_F(ScrollViewTest, CodeMovesTheContentWithinItsRange) {
    EXPECT_FLOAT_EQ(scroll->viewHeight(), 300);
    EXPECT_FLOAT_EQ(scroll->scrollRange(), 700);
    EXPECT_FLOAT_EQ(scroll->scrolledDown(), 0);
    struct Case {
        float to, want;
    } cases[] = {{250, 250}, {-40, 0}, {5000, 700}, {699.5f, 699.5f}};
    for (auto c : cases) {
        scroll->scrollDownTo(c.to);
        EXPECT_FLOAT_EQ(scroll->scrolledDown(), c.want) << "to " << c.to;
        EXPECT_FLOAT_EQ(y(), c.want);
    }
    scroll->scrollDownTo(100);
    scroll->scrollDownBy(-30);
    EXPECT_FLOAT_EQ(scroll->scrolledDown(), 70);
}

TEST_F(ScrollViewTest, ATouchDragKeepsTheContentUnderTheFingerFromThePress) {
    const int finger = 3;
    const eng::Vec2 press{960, 500};
    // Small steps first: the drag begins only past the threshold, yet none of them is lost.
    e().pointer().queueDown(press, finger);
    for (float dy : {4.0f, 9.0f, 20.0f, 65.0f})
        e().pointer().queueMove({press.x + 3, press.y + dy}, finger);
    e().frame();
    EXPECT_FLOAT_EQ(y(), 65);
    // Back down past the start: the content stops at the top.
    e().pointer().queueMove({press.x, press.y - 50}, finger);
    e().frame();
    EXPECT_FLOAT_EQ(y(), 0);
    e().pointer().queueMove({press.x, press.y + 30}, finger);
    e().pointer().queueUp({press.x, press.y + 30}, finger);
    e().frame();
    EXPECT_FLOAT_EQ(y(), 30);
    // A second drag starts from where the first left the content.
    e().pointer().queueDown(press, finger);
    e().pointer().queueMove({press.x, press.y + 100}, finger);
    e().pointer().queueUp({press.x, press.y + 100}, finger);
    e().frame();
    EXPECT_FLOAT_EQ(y(), 130);
}

}  // namespace

namespace {

const int kFinger = 2;

// A drag by a finger over several frames at `speed` canvas units per second (one move a frame);
// the finger stays down. Returns where it is.
eng::Vec2 dragOverFrames(eng::Engine& e, eng::Vec2 from, float speed, int frames,
                         int finger = kFinger) {
    e.pointer().queueDown(from, finger);
    e.frame();
    eng::Vec2 at = from;
    for (int i = 0; i < frames; ++i) {
        at.y += speed / 60;
        e.pointer().queueMove(at, finger);
        e.frame();
    }
    return at;
}

TEST_F(ScrollViewTest, ADragLetGoWhileMovingGlidesOnSlowingDownAndStops) {
    content->rect().sizeDelta.y = 5000;
    eng::layoutWorld(world());
    eng::Vec2 at = dragOverFrames(e(), {960, 420}, 600, 20);
    EXPECT_NEAR(y(), 200, 0.01) << "the content followed the finger";
    e().pointer().queueUp(at, kFinger);
    e().frame();  // let go, and the glide's first step
    const float letGo = y();
    EXPECT_NEAR(letGo, 210, 1);
    EXPECT_NEAR(scroll->velocity().y, 600, 60);
    e().runFor(0.5);
    const float half = y() - letGo;
    EXPECT_GT(half, 100) << "it glides on after the finger is lifted";
    e().runFor(0.5);
    EXPECT_LT(y() - letGo - half, half) << "and slows down";
    e().runFor(5);
    const float rest = y();
    e().runFor(1);
    EXPECT_FLOAT_EQ(y(), rest) << "and stops";
    EXPECT_EQ(scroll->velocity().y, 0);
    // 600 units/s decaying to 0.135 of itself each second travels about 600 / ln(1 / 0.135).
    EXPECT_NEAR(rest - letGo, 600 / std::log(1 / 0.135f), 40);
}

TEST_F(ScrollViewTest, NoGlideAfterAPauseAWheelStepOrAtTheEnd) {
    struct Case {
        const char* what;
        float speed;
        int frames;
        bool pauseFirst, wheel;
        float glideAtMost;
    } cases[] = {
        {"held still before letting go", 600, 20, true, false, 5},
        {"a wheel step stops the glide", 600, 20, false, true, 0},
        // Flung towards the end: it stops there, at rest.
        {"stops at the end", 3000, 12, false, false, 1e9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content->rect().anchoredPosition.y = 0;
        e().frame();
        eng::Vec2 at = dragOverFrames(e(), {960, 420}, c.speed, c.frames);
        if (c.pauseFirst) e().runFrames(6);  // the finger stays down, still
        e().pointer().queueUp(at, kFinger);
        e().frame();
        if (c.wheel) {
            e().pointer().queueWheel({960, 540}, 0);
            e().frame();
        }
        const float letGo = y();
        e().runFor(3);
        EXPECT_LE(y() - letGo, c.glideAtMost);
        EXPECT_LE(y(), 700.001f) << "never past the end";
        EXPECT_EQ(scroll->velocity().y, 0);
    }
}

}  // namespace
