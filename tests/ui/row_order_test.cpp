// Row order and late clones: rows stand in index order whatever order their clones arrive in, and
// a clone that arrives after its list is gone is destroyed, never attached.
#include <gtest/gtest.h>

#include "row_list_fixture.h"
#include "services/方法.h"

namespace rowtest {
namespace {

class ArrivalOrder : public RowListTest, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(ArrivalOrder, RowsStandInIndexOrderAndNoneIsShownBeforeAGap) {
    手动克隆源 源;
    auto* 列表 = 短列表()->addComponent<行列表>(kRow, 记录设置(), 源.源());
    列表->设置行数(5);
    ASSERT_EQ(源.请求们.size(), 5u);
    std::vector<bool> 到了(5, false);
    for (int k : GetParam()) {
        SCOPED_TRACE("row " + std::to_string(k) + " arrives");
        源.交付(static_cast<size_t>(k));
        到了[static_cast<size_t>(k)] = true;
        // Set up on arrival, for the index it was asked for.
        EXPECT_EQ(设置记录.back(), k);
        ASSERT_NE(列表->行(k), nullptr);
        EXPECT_EQ(列表->行(k)->序号(), k);
        // What is seen: the rows from the first up to the first one still coming, each in its
        // own place (a row never takes the place of one that has not arrived).
        size_t 前缀 = 0;
        while (前缀 < 到了.size() && 到了[前缀])
            ++前缀;
        auto 见 = 看见();
        ASSERT_EQ(见.size(), 前缀);
        for (size_t i = 0; i < 前缀; ++i) {
            EXPECT_EQ(见[i].文本, "行" + std::to_string(i));
            EXPECT_NEAR(见[i].顶, kShortTop - static_cast<float>(i) * kShortStride, 0.01);
        }
    }
    EXPECT_EQ(设置记录.size(), 5u);
    ASSERT_EQ(短列表()->childCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(短列表()->child(i)->getComponent<列表行>()->序号(), static_cast<int>(i));
        EXPECT_TRUE(短列表()->child(i)->activeSelf());
    }
    // As tall as its rows: the padding, five rows and four gaps.
    EXPECT_FLOAT_EQ(短列表()->rect().sizeDelta.y, 20 + 5 * kRowH + 4 * 10);
}

INSTANTIATE_TEST_SUITE_P(Orders, ArrivalOrder,
                         ::testing::Values(std::vector<int>{0, 1, 2, 3, 4},
                                           std::vector<int>{4, 3, 2, 1, 0},
                                           std::vector<int>{2, 0, 4, 1, 3},
                                           std::vector<int>{1, 0, 3, 2, 4}));

eng::Routine 每帧一行(行列表* 列表, int 行数) {
    for (int i = 0; i < 行数; ++i) {
        列表->请求(i);
        co_await eng::nextFrame();
    }
}

TEST_F(RowListTest, RowsAskedForOnePerFrameArriveThroughTheLoaderEachAFrameLater) {
    auto* 列表 = 短列表()->addComponent<行列表>(kRow, 记录设置());
    panel->startRoutine(每帧一行(列表, 5));
    EXPECT_TRUE(设置记录.empty());  // nothing arrives inside the request
    for (size_t f = 1; f <= 5; ++f) {
        e().frame();
        EXPECT_EQ(设置记录.size(), f);
    }
    EXPECT_EQ(设置记录, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(看见的文本(), 行名(0, 4));
    EXPECT_EQ(散落的行(), 0);
}

struct 迟到情形 {
    const char* 名;
    bool 隐藏面板;  // else only the container is destroyed
    bool 同一帧;    // the clones arrive before the destruction completes
};

void PrintTo(const 迟到情形& c, std::ostream* os) {
    *os << c.名;
}

class LateClone : public RowListTest, public ::testing::WithParamInterface<迟到情形> {};

TEST_P(LateClone, IsDestroyedAndNeverAttached) {
    const 迟到情形& c = GetParam();
    手动克隆源 源;
    auto* 列表 = 短列表()->addComponent<行列表>(kRow, 记录设置(), 源.源());
    列表->设置行数(3);
    源.交付(0);
    eng::Ref<eng::GameObject> 容器 = 短列表();
    if (c.隐藏面板)
        UI::单例().隐藏面板(kPanel);
    else
        短列表()->destroy();
    if (!c.同一帧) {
        e().frame();
        ASSERT_FALSE(容器);
    }
    eng::Ref<eng::GameObject> 迟1 = 源.交付(1), 迟2 = 源.交付(2);
    EXPECT_EQ(设置记录, std::vector<int>{0});
    for (auto* 迟 : {迟1.get(), 迟2.get()}) {
        ASSERT_NE(迟, nullptr);  // freed at the end of the frame, like every destroy
        EXPECT_EQ(迟->parent(), nullptr);
        EXPECT_TRUE(迟->isDestroying());
    }
    e().frame();
    EXPECT_FALSE(迟1);
    EXPECT_FALSE(迟2);
    EXPECT_FALSE(容器);
    EXPECT_EQ(散落的行(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LateClone,
                         ::testing::Values(迟到情形{"PanelHiddenEarlierFrame", true, false},
                                           迟到情形{"PanelHiddenSameFrame", true, true},
                                           迟到情形{"ContainerDestroyedEarlierFrame", false, false},
                                           迟到情形{"ContainerDestroyedSameFrame", false, true}),
                         [](const auto& row) { return std::string(row.param.名); });

TEST_F(RowListTest, ClonesFromTheLoaderAfterThePanelIsHiddenAreDropped) {
    // The real loader, counted on the way: the clones do arrive, and none stays.
    int 到达 = 0;
    std::vector<eng::Ref<eng::GameObject>> 克隆们;
    行列表::克隆源 数着([&](const std::string& 模板, const eng::Callback<eng::GameObject*>& 交付) {
        方法::单例().加载<eng::GameObject>(
            模板, eng::Callback<eng::GameObject*>([&, 交付](eng::GameObject* 克隆) {
                ++到达;
                克隆们.emplace_back(克隆);
                交付(克隆);
            }));
    });
    auto* 列表 = 短列表()->addComponent<行列表>(kRow, 记录设置(), 数着);
    列表->设置行数(4);
    UI::单例().隐藏面板(kPanel);
    e().runFrames(3);
    EXPECT_EQ(到达, 4);
    EXPECT_TRUE(设置记录.empty());
    for (auto& k : 克隆们)
        EXPECT_FALSE(k);
    EXPECT_EQ(散落的行(), 0);
}

}  // namespace
}  // namespace rowtest
