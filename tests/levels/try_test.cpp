// Trying a level: an open row's try button opens its test at that level in free play above the
// list, which is there again, unchanged, when the test closes; a covered row cannot start its
// test by a click anywhere on it.
#include <gtest/gtest.h>

#include "engine/loop/click.h"
#include "engine/ui/event_system.h"
#include "levels_fixture.h"
#include "support/key_press.h"
#include "ui/焦点.h"
#include "ui/行窗口.h"

namespace levelstest {
namespace {

bool within(const eng::GameObject* o, const eng::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

struct TryCase {
    测试种类 test;
    int level;
    bool unlockFirst;  // by a video (granted at once)
};

class TryLevel : public LevelSelectTest, public ::testing::WithParamInterface<TryCase> {};

TEST_P(TryLevel, OpensTheTestInFreePlayAtThatLevelAndTheListIsBackUnchanged) {
    const TryCase c = GetParam();
    grantVideosAtOnce();
    ASSERT_NE(open(), nullptr);
    if (c.unlockFirst) clickCover(c.test, c.level);
    std::vector<bool> before = covers();
    玩家 fileBefore = saved();
    std::vector<eng::GameObject*> rows;
    for (测试种类 t : kBoth)
        for (int l = 1; l <= 10; ++l)
            rows.push_back(row(t, l)->gameObject());

    clickTry(c.test, c.level);
    面板* shown = shownTest(c.test);
    ASSERT_NE(shown, nullptr) << "the try opened nothing";
    EXPECT_EQ(shown->gameObject()->parent(), UI::单例().获取层级对象(UI层级::中层));
    if (c.test == 测试种类::音感) {
        auto* p = dynamic_cast<音感测试*>(shown);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->游戏类型, 1);
        EXPECT_EQ(p->当前关卡, c.level);
        EXPECT_EQ(p->当前关卡音色.size(), static_cast<size_t>(c.level));
    } else {
        auto* p = dynamic_cast<节奏感测试*>(shown);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->游戏类型, 1);
        EXPECT_EQ(p->关卡, c.level);
    }
    EXPECT_EQ(shownTest(c.test == 测试种类::音感 ? 测试种类::节奏感 : 测试种类::音感), nullptr);
    // The test lies over the list: a click where the try button was reaches the test.
    auto at = eng::canvasCenter(e(), *row(c.test, c.level)->对象("体验按钮"));
    ASSERT_TRUE(at);
    eng::GameObject* hit = eng::EventSystem::raycast(world(), *at);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(within(hit, shown->gameObject())) << hit->name();

    closeTest(c.test);
    ASSERT_NE(select(), nullptr);
    EXPECT_EQ(covers(), before);
    std::vector<eng::GameObject*> after;
    for (测试种类 t : kBoth)
        for (int l = 1; l <= 10; ++l)
            after.push_back(row(t, l)->gameObject());
    EXPECT_EQ(after, rows) << "rows were rebuilt";
    EXPECT_TRUE(saved() == fileBefore) << "free play changed the save file";
}

INSTANTIATE_TEST_SUITE_P(Rows, TryLevel,
                         ::testing::Values(TryCase{测试种类::音感, 1, false},
                                           TryCase{测试种类::节奏感, 3, false},
                                           TryCase{测试种类::音感, 5, true},
                                           TryCase{测试种类::节奏感, 8, true}),
                         [](const auto& row) { return caseName(row.param.test, row.param.level); });

TEST_F(LevelSelectTest, NoClickOnACoveredRowStartsItsTest) {
    // A video is ready, so a click on the cover shows it; none may start the test.
    ASSERT_NE(open(), nullptr);
    waitUntilReady();
    for (测试种类 t : kBoth) {
        for (int l : {4, 10}) {
            SCOPED_TRACE(where(t, l));
            eng::GameObject* r = row(t, l)->gameObject();
            auto centre = eng::canvasCenter(e(), *r);
            auto tryAt = eng::canvasCenter(e(), *row(t, l)->对象("体验按钮"));
            ASSERT_TRUE(centre && tryAt);
            float w = 布局矩形(*r).w, h = 布局矩形(*r).h;
            std::vector<eng::Vec2> points = {*tryAt,
                                             *centre,
                                             {centre->x - w / 2 + 4, centre->y},
                                             {centre->x + w / 2 - 4, centre->y},
                                             {tryAt->x, centre->y + h / 2 - 4},
                                             {tryAt->x, centre->y - h / 2 + 4}};
            for (eng::Vec2 p : points) {
                SCOPED_TRACE("at " + std::to_string(p.x) + ", " + std::to_string(p.y));
                EXPECT_EQ(eng::EventSystem::raycast(world(), p), cover(t, l))
                    << "the cover does not take the click here";
                eng::queueClickAt(e(), p);
                e().frame();
                EXPECT_EQ(shownTest(t), nullptr);
                // The click reached the cover: it asked for the video. Closed early, it pays
                // nothing.
                ASSERT_NE(sim()->videoScreen(), nullptr);
                click(closeButton());
                waitUntilReady();
                EXPECT_TRUE(covered(t, l));
            }
        }
    }
    EXPECT_EQ(shownTest(测试种类::音感), nullptr);
    EXPECT_EQ(shownTest(测试种类::节奏感), nullptr);
}

}  // namespace
}  // namespace levelstest

namespace levelstest {
namespace {

// The focus is on `o` or on a button inside it.
bool focusedOn(const eng::GameObject* o) {
    const eng::Selectable* c = 焦点::单例().当前();
    for (const eng::GameObject* g = c ? c->gameObject() : nullptr; g; g = g->parent())
        if (g == o) return true;
    return false;
}

// Tab until the focus is on `o`; false when a whole round did not reach it.
bool tabTo(eng::Engine& e, const eng::GameObject* o) {
    for (int i = 0; i < 80 && !focusedOn(o); ++i)
        testsupport::pressKey(e, eng::Scancode::Tab);
    return focusedOn(o);
}

// Without the mouse: Tab and Return open free play from the home screen, unlock a level on its
// cover (the video granted at once) and start it from its try button.
TEST_F(LevelSelectTest, KeyboardAloneUnlocksAndTriesALevel) {
    grantVideosAtOnce();
    ASSERT_TRUE(tabTo(e(), homeButton("自由体验")));
    testsupport::pressKey(e(), eng::Scancode::Return);
    for (int i = 0; i < 25; ++i)
        e().frame();
    ASSERT_NE(select(), nullptr);
    ASSERT_TRUE(tabTo(e(), cover(测试种类::音感, 4)));
    testsupport::pressKey(e(), eng::Scancode::Return);
    e().frame();
    EXPECT_FALSE(covered(测试种类::音感, 4));
    ASSERT_TRUE(tabTo(e(), row(测试种类::音感, 4)->对象("体验按钮")));
    testsupport::pressKey(e(), eng::Scancode::Return);
    e().frame();
    auto* p = UI::单例().获取面板<音感测试>(kPitch);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->游戏类型, 1);
    EXPECT_EQ(p->当前关卡, 4);
}

}  // namespace
}  // namespace levelstest
