// Long lists in a scroll view: only the rows that can be seen exist, scrolling re-binds them to
// the right indexes, and the content stays as tall as the whole list. Also the visible range.
#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "row_list_fixture.h"

namespace rowtest {
namespace {

TEST_F(RowListTest, FiveThousandRowsKeepOnlyTheVisibleOnesAndShowTheRightIndexes) {
    auto* 列表 = 内容()->addComponent<行列表>(kRow, 记录设置());
    列表->设置行数(5000);
    e().runFrames(3);
    // A 500-high view cuts at most 6 rows of 100; the margin adds one each way.
    const size_t 上限 = 6 + 2 * static_cast<size_t>(列表->余量);
    auto 检查 = [&](float 已滚, int 首, int 尾) {
        SCOPED_TRACE("scrolled " + std::to_string(已滚));
        EXPECT_FLOAT_EQ(内容()->rect().anchoredPosition.y, 已滚);
        EXPECT_EQ(看见的文本(), 行名(首, 尾));
        for (auto& r : 看见()) {
            int i = std::stoi(r.文本.substr(std::string("行").size()));
            EXPECT_NEAR(r.顶, kViewTop + 已滚 - static_cast<float>(i) * kRowH, 0.01) << r.文本;
        }
        EXPECT_LE(内容()->childCount(), 上限);
        EXPECT_FLOAT_EQ(内容()->rect().sizeDelta.y, 5000 * kRowH);
    };
    检查(0, 0, 4);
    // To the middle, as a scroll bar would put it.
    内容()->rect().anchoredPosition.y = 250000;
    e().frame();
    检查(250000, 2500, 2504);
    // One wheel step further (80) through the pointer path: two rows are cut in part.
    e().pointer().queueWheel({960, 540}, -1);
    e().frame();
    检查(250080, 2500, 2505);
    // The wheel cannot take the content past the last row: the scroll range is the whole list.
    e().pointer().queueWheel({960, 540}, -100000);
    e().frame();
    检查(499500, 4995, 4999);
    // A re-bound row answers with the index it shows now.
    点击记录.clear();
    click(列表->行(4997)->对象("体验按钮"));
    EXPECT_EQ(点击记录, std::vector<int>{4997});
    // One set-up per row bound on the way, never the whole list.
    EXPECT_LT(设置记录.size(), 40u);
    eng::layoutWorld(world());
    EXPECT_FLOAT_EQ(内容()->placement.own.h, 5000 * kRowH);

    // Shrunk while scrolled to the end: the rows that are left, at once.
    列表->设置行数(3);
    EXPECT_FLOAT_EQ(内容()->rect().sizeDelta.y, 3 * kRowH);
    EXPECT_EQ(看见的文本(), 行名(0, 2));
    EXPECT_LE(内容()->childCount(), 上限);
}

TEST_F(RowListTest, AListThatFitsItsScrollViewHasAllItsRows) {
    auto* 列表 = 内容()->addComponent<行列表>(kRow, 记录设置());
    列表->设置行数(4);
    e().runFrames(3);
    EXPECT_EQ(内容()->childCount(), 4u);
    EXPECT_EQ(看见的文本(), 行名(0, 3));
    EXPECT_FLOAT_EQ(内容()->rect().sizeDelta.y, 4 * kRowH);
    e().pointer().queueWheel({960, 540}, -3);  // nothing to scroll
    e().frame();
    EXPECT_FLOAT_EQ(内容()->rect().anchoredPosition.y, 0);
    EXPECT_EQ(设置记录, (std::vector<int>{0, 1, 2, 3}));
}

struct 范围情形 {
    const char* 名;
    int 行数;
    行排布 排布;
    float 已滚, 视高;
    int 余量;
    行范围 期望;
};

void PrintTo(const 范围情形& c, std::ostream* os) {
    *os << c.名;
}

class VisibleRange : public ::testing::TestWithParam<范围情形> {};

TEST_P(VisibleRange, IsTheRowsOverlappingTheViewPlusTheMargin) {
    const 范围情形& c = GetParam();
    行范围 r = 可见行(c.排布, c.行数, c.已滚, c.视高, c.余量);
    EXPECT_EQ(r.首, c.期望.首);
    EXPECT_EQ(r.尾, c.期望.尾);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisibleRange,
    ::testing::Values(范围情形{"Empty", 0, {100, 0, 0, 0}, 0, 500, 1, {0, -1}},
                      // A row whose top is on the view's bottom edge is not seen.
                      范围情形{"ExactFit", 5000, {100, 0, 0, 0}, 0, 500, 0, {0, 4}},
                      范围情形{"PartRows", 5000, {100, 0, 0, 0}, 50, 500, 0, {0, 5}},
                      范围情形{"MarginClampedAtTop", 10, {100, 0, 0, 0}, 0, 500, 2, {0, 6}},
                      范围情形{"MarginClampedAtEnd", 10, {100, 0, 0, 0}, 500, 500, 2, {3, 9}},
                      范围情形{"PastTheEnd", 10, {100, 0, 0, 0}, 5000, 500, 0, {5, 9}},
                      范围情形{"AboveTheTop", 10, {100, 0, 0, 0}, -300, 500, 0, {0, 4}},
                      // The view shows only the gap above row 1 and row 1 itself.
                      范围情形{"Spacing", 100, {100, 20, 0, 0}, 110, 100, 0, {1, 1}},
                      // Row 0 spans 50 to 150: a view from 150 down sees row 1 only.
                      范围情形{"PaddingTop", 100, {100, 0, 50, 0}, 150, 100, 0, {1, 1}},
                      范围情形{"AllFit", 3, {100, 0, 0, 0}, 0, 500, 1, {0, 2}},
                      范围情形{"NoHeight", 4, {0, 0, 0, 0}, 0, 500, 1, {0, 3}}),
    [](const auto& row) { return std::string(row.param.名); });

}  // namespace
}  // namespace rowtest
