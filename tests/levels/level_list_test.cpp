// The level select's list: what each row says and whether it is covered on a fresh install, the
// order of the rows whatever order their clones arrive in, clones that arrive after "返回", and a
// list built again on reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/loop/click.h"
#include "levels_fixture.h"
#include "support/key_press.h"
#include "toolkit/加载资源.h"

namespace levelstest {
namespace {

TEST_F(LevelSelectTest, FreshInstallListsBothTestsWithTheFirstThreeLevelsOpen) {
    ASSERT_NE(open(), nullptr) << logText();
    EXPECT_EQ(UI::单例().获取面板<面板>(kSelect)->gameObject()->parent(),
              UI::单例().获取层级对象(UI层级::底层));
    for (测试种类 t : kBoth) {
        for (int l = 1; l <= 10; ++l) {
            SCOPED_TRACE(where(t, l));
            ASSERT_NE(row(t, l), nullptr);
            EXPECT_EQ(text(t, l, "标题"), testName(t));
            EXPECT_EQ(text(t, l, "关卡"), "第" + std::to_string(l) + "关");
            EXPECT_EQ(text(t, l, "体验"), "开始体验");
            // The caption is on every row, covered or not.
            EXPECT_EQ(text(t, l, "解锁底板/Text"), l < 9 ? "广告\n永久解锁" : "广告\n解锁1次");
            EXPECT_EQ(covered(t, l), l > 3);
        }
    }
}

// Rows anywhere in the world (their try buttons), attached or not.
int rowsInTheWorld(eng::World& w) {
    int n = 0;
    for (auto& root : w.roots())
        root->walk(
            [&](eng::GameObject& o) {
                if (!o.isDestroying() && o.name() == "体验按钮") ++n;
            },
            true);
    return n;
}

// Holds the clones asked for and hands them over when the test says, in any order (the engine's
// loader delivers strictly in the order of the requests).
struct HeldClones {
    struct Pending {
        std::string path;
        eng::Callback<eng::GameObject*> deliver;
    };
    std::vector<Pending> pending;

    行列表::克隆源 source() {
        return 行列表::克隆源(
            [this](const std::string& path, eng::Callback<eng::GameObject*> deliver) {
                pending.push_back({path, std::move(deliver)});
            });
    }
    // Hands over the clone asked for k-th among those still pending.
    eng::Ref<eng::GameObject> deliver(size_t k) {
        Pending p = std::move(pending.at(k));
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(k));
        eng::GameObject* clone = 加载资源::单例().加载<eng::GameObject>(p.path);
        eng::Ref<eng::GameObject> ref = clone;
        p.deliver(clone);
        return ref;
    }
};

class HeldSelect : public LevelSelectTest {
  protected:
    // Opens the select as the program does, its rows' clones held by `held`.
    void openHeld() {
        UI::单例().显示面板<选关>(kSelect, UI层级::底层, eng::Callback<选关*>([this](选关* p) {
                                      p->克隆源 = held.source();
                                      p->初始化();
                                  }));
        ASSERT_NE(select(), nullptr);
    }
    int rowsAskedFor(测试种类 t) {
        eng::GameObject* column = t == 测试种类::音感 ? select()->音感父级 : select()->节奏感父级;
        行列表* l = column ? column->getComponent<行列表>() : nullptr;
        return l ? l->行数() : -1;
    }
    HeldClones held;
};

TEST_F(HeldSelect, RowsAreAskedForOnePerFramePitchFirst) {
    openHeld();
    for (int f = 1; f <= 22; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        // The first request goes out at once, then one in each frame.
        EXPECT_EQ(rowsAskedFor(测试种类::音感), std::min(f, 10));
        EXPECT_EQ(rowsAskedFor(测试种类::节奏感), std::clamp(f - 10, 0, 10));
        e().frame();
    }
    for (auto& p : held.pending)
        EXPECT_EQ(p.path, "UI/选关/关卡");
    // Nothing has arrived: no row is there yet.
    for (测试种类 t : kBoth)
        for (int l = 1; l <= 10; ++l)
            EXPECT_EQ(row(t, l), nullptr) << where(t, l);
}

// Which pending clone arrives next.
enum class Arrival { Newest, Oldest, Shuffled };

class ArrivalOrder : public HeldSelect, public ::testing::WithParamInterface<Arrival> {};

TEST_P(ArrivalOrder, RowsStandInLevelOrderInTheirTestsColumn) {
    openHeld();
    std::mt19937 draw(4);
    // Clones arrive while the list still fills in, a few each frame, and after it.
    for (int f = 0; f < 60; ++f) {
        for (int n = 0; n < 3 && !held.pending.empty(); ++n) {
            size_t k = 0;
            if (GetParam() == Arrival::Newest) k = held.pending.size() - 1;
            if (GetParam() == Arrival::Shuffled) k = draw() % held.pending.size();
            held.deliver(k);
        }
        e().frame();
    }
    ASSERT_TRUE(held.pending.empty());

    for (测试种类 t : kBoth) {
        eng::GameObject* column = t == 测试种类::音感 ? select()->音感父级 : select()->节奏感父级;
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->name(), testName(t));
        ASSERT_EQ(column->childCount(), 10u);
        float above = 1e9f;
        for (int l = 1; l <= 10; ++l) {
            SCOPED_TRACE(where(t, l));
            ASSERT_NE(row(t, l), nullptr);
            eng::GameObject* r = row(t, l)->gameObject();
            EXPECT_EQ(r->parent(), column);
            EXPECT_EQ(column->child(static_cast<size_t>(l - 1)), r);
            EXPECT_TRUE(r->activeInHierarchy());
            EXPECT_EQ(text(t, l, "关卡"), "第" + std::to_string(l) + "关");
            EXPECT_EQ(text(t, l, "标题"), testName(t));
            EXPECT_EQ(covered(t, l), l > 3);
            auto centre = eng::canvasCenter(e(), *r);
            ASSERT_TRUE(centre);
            EXPECT_LT(centre->y, above) << "not below the row before";
            above = centre->y;
            // The pitch test's column is on the left, the rhythm test's on the right.
            EXPECT_EQ(centre->x < 960, t == 测试种类::音感) << centre->x;
        }
    }
}

std::string arrivalName(const ::testing::TestParamInfo<Arrival>& info) {
    switch (info.param) {
        case Arrival::Newest:
            return "newest";
        case Arrival::Oldest:
            return "oldest";
        case Arrival::Shuffled:
            return "shuffled";
    }
    return "?";
}

INSTANTIATE_TEST_SUITE_P(Orders, ArrivalOrder,
                         ::testing::Values(Arrival::Newest, Arrival::Oldest, Arrival::Shuffled),
                         arrivalName);

TEST_F(HeldSelect, ClonesArrivingAfterBackAreDropped) {
    openHeld();
    held.deliver(0);  // pitch level 1: the list now knows its rows' height and asks for more
    for (int i = 0; i < 12; ++i)
        e().frame();
    held.deliver(0);
    held.deliver(0);
    e().frame();
    ASSERT_EQ(rowsInTheWorld(world()), 3);
    ASSERT_GE(held.pending.size(), 5u);
    size_t stillComing = held.pending.size();

    back();
    e().frame();
    EXPECT_EQ(select(), nullptr);
    EXPECT_EQ(rowsInTheWorld(world()), 0) << "rows went with the screen";
    for (int i = 0; i < 20; ++i)
        e().frame();
    EXPECT_EQ(held.pending.size(), stillComing) << "the routine went on after the screen";

    // The clones still coming arrive now: destroyed, never attached to anything.
    std::vector<eng::Ref<eng::GameObject>> late;
    while (!held.pending.empty())
        late.push_back(held.deliver(0));
    e().frame();
    for (auto& c : late)
        EXPECT_FALSE(c) << "a late clone is still there";
    EXPECT_EQ(rowsInTheWorld(world()), 0);

    // The home screen is back and takes clicks: it opens a new, whole list.
    ASSERT_NE(open(), nullptr);
    for (测试种类 t : kBoth)
        for (int l = 1; l <= 10; ++l)
            EXPECT_NE(row(t, l), nullptr) << where(t, l);
    EXPECT_EQ(rowsInTheWorld(world()), 20);
}

TEST_F(LevelSelectTest, BackInTheMiddleOfFillingLeavesNoRowBehind) {
    // Through the real loader: "返回" while rows are still being asked for and arriving.
    for (int stop : {1, 2, 9, 15}) {
        SCOPED_TRACE("back after " + std::to_string(stop) + " frames");
        click(homeButton("自由体验"));
        ASSERT_NE(select(), nullptr);
        for (int i = 1; i < stop; ++i)
            e().frame();
        back();
        for (int i = 0; i < 25; ++i)
            e().frame();
        EXPECT_EQ(select(), nullptr);
        EXPECT_EQ(rowsInTheWorld(world()), 0);
    }
}

TEST_F(LevelSelectTest, ReopeningShowsTheUnlocksMadeBefore) {
    grantVideosAtOnce();
    ASSERT_NE(open(), nullptr);
    clickCover(测试种类::音感, 4);
    clickCover(测试种类::节奏感, 7);
    clickCover(测试种类::音感, 10);  // one try, not taken
    back();
    ASSERT_EQ(select(), nullptr);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(covers(),
              freshCoversExcept({{测试种类::音感, 4}, {测试种类::节奏感, 7}, {测试种类::音感, 10}}))
        << "a watched video's one try is kept until it is taken, also across a reopening";
}

}  // namespace
}  // namespace levelstest

namespace levelstest {
namespace {

// Escape is the level select's back button, but only while it is the topmost screen: during a
// try it belongs to the test, which has no back button.
// Escape goes back one screen at a time: a test tried from the list closes back to the list,
// then the list closes.
TEST_F(LevelSelectTest, EscapeGoesBackOnlyWhileTheListIsOnTop) {
    ASSERT_NE(open(), nullptr);
    click(row(测试种类::音感, 1)->对象("体验按钮"));
    e().frame();
    ASSERT_NE(UI::单例().获取面板<面板>(kPitch), nullptr);
    testsupport::pressKey(e(), eng::Scancode::Escape);
    e().frame();
    EXPECT_EQ(UI::单例().获取面板<面板>(kPitch), nullptr) << "the test on top closed";
    EXPECT_NE(select(), nullptr) << "the list under it closed too";
    testsupport::pressKey(e(), eng::Scancode::Escape);
    e().frame();
    EXPECT_EQ(select(), nullptr);
    EXPECT_NE(UI::单例().获取面板<面板>("UI/首页/首页"), nullptr);
}

}  // namespace
}  // namespace levelstest
