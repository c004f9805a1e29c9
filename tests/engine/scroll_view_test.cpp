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
