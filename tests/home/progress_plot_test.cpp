// The plot of progress: a long history thinned to a few points per column with every column's
// lowest and highest total kept, a best line that never falls, bars for a short history, the
// line of figures for 0, 1, 15 and 25 runs, and the plot as the screen draws it.
#include <numeric>

#include "engine/ui/shape.h"
#include "history_fixture.h"
#include "home/成绩文本.h"
#include "home/进步图.h"
#include "home/进步曲线.h"

namespace historytest {
namespace {

using Kind = eng::Shape::Path::Kind;

std::vector<闯关> 造(const std::vector<std::pair<int, int>>& 级) {
    std::vector<闯关> out;
    for (size_t i = 0; i < 级.size(); ++i)
        out.emplace_back("t" + std::to_string(i), 级[i].first, 级[i].second);
    return out;
}
std::vector<const 闯关*> 指针(const std::vector<闯关>& v) {
    std::vector<const 闯关*> out;
    for (auto& r : v)
        out.push_back(&r);
    return out;
}
// Pseudo-random levels 0 to 10, seeded.
std::vector<闯关> 随机(size_t n, unsigned 种子) {
    std::mt19937 g(种子);
    std::vector<std::pair<int, int>> 级;
    for (size_t i = 0; i < n; ++i)
        级.push_back({static_cast<int>(g() % 11), static_cast<int>(g() % 11)});
    return 造(级);
}

TEST(ProgressReduction, AShortHistoryKeepsEveryRun) {
    auto runs = 造({{7, 3}, {2, 0}, {10, 10}, {1, 1}});
    auto 点 = 精简进步(指针(runs), 2);  // 4 runs on 2 columns: two each, nothing dropped
    ASSERT_EQ(点.size(), 4u);
    const int 总[] = {54, 12, 100, 10}, 音[] = {42, 12, 60, 6}, 高[] = {54, 54, 100, 100};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(点[i].序号, i);
        EXPECT_EQ(点[i].总分, 总[i]);
        EXPECT_EQ(点[i].音感分, 音[i]);
        EXPECT_EQ(点[i].最高, 高[i]);
    }
    EXPECT_TRUE(精简进步({}, 100).empty());
}

TEST(ProgressReduction, TenThousandRunsKeepEachColumnsLowAndHighAndTheBestNeverFalls) {
    const size_t n = 10000;
    auto runs = 随机(n, 7);
    // A lone peak and a lone dip must survive the thinning.
    runs[4321] = 闯关("peak", 10, 10);
    for (int 列数 : {790, 1000, 1333}) {
        SCOPED_TRACE(列数);
        auto 点 = 精简进步(指针(runs), 列数);
        EXPECT_LE(点.size(), 2u * static_cast<size_t>(列数));
        EXPECT_GE(点.size(), static_cast<size_t>(列数));
        for (size_t k = 1; k < 点.size(); ++k) {
            EXPECT_LT(点[k - 1].序号, 点[k].序号);
            EXPECT_LE(点[k - 1].最高, 点[k].最高);
        }
        // Every column's lowest and highest total are among the points.
        const size_t C = static_cast<size_t>(列数);
        for (size_t c = 0; c < C; ++c) {
            size_t 首 = c * n / C, 尾 = (c + 1) * n / C;
            int 低 = 100, 高 = 0;
            for (size_t i = 首; i < 尾; ++i)
                低 = std::min(低, runs[i].总分()), 高 = std::max(高, runs[i].总分());
            bool 见低 = false, 见高 = false;
            for (auto& p : 点)
                if (static_cast<size_t>(p.序号) >= 首 && static_cast<size_t>(p.序号) < 尾) {
                    见低 |= p.总分 == 低;
                    见高 |= p.总分 == 高;
                }
            ASSERT_TRUE(见低 && 见高) << "column " << c;
        }
        EXPECT_EQ(点.back().最高, 100);
        bool 见峰 = false;
        for (auto& p : 点)
            见峰 |= p.序号 == 4321;
        EXPECT_TRUE(见峰);
    }
}

struct 概况情形 {
    const char* 名;
    size_t 次数;
    const char* 期望;
};

TEST(ProgressFigures, CountBestAndTheLastTenAgainstTheTenBefore) {
    // Run i scores 6 * (i % 11): totals 0, 6, 12, ..., 60, 0, 6, ...
    std::vector<std::pair<int, int>> 级;
    for (int i = 0; i < 25; ++i)
        级.push_back({i % 11, 0});
    auto all = 造(级);
    const 概况情形 cases[] = {
        {"none", 0, "共 0 次"},
        {"one", 1, "共 1 次\u3000最高 0 分\u3000最近 1 次平均 0.0 分"},
        // Runs 5..14 score 6 x (5, 6, 7, 8, 9, 10, 0, 1, 2, 3): 30.6 on average; runs 0..4: 12.
        {"fifteen", 15,
         "共 15 次\u3000最高 60 分\u3000最近 10 次平均 30.6 分，之前 5 次 12.0 分（+18.6）"},
        // Runs 15..24 score 6 x (4, 5, 6, 7, 8, 9, 10, 0, 1, 2): 31.2; runs 5..14: 30.6.
        {"twentyfive", 25,
         "共 25 次\u3000最高 60 分\u3000最近 10 次平均 31.2 分，之前 10 次 30.6 分（+0.6）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.名);
        auto p = 指针(all);
        p.resize(c.次数);
        EXPECT_EQ(进步概况(p), c.期望);
    }
}

TEST(ProgressPlot, FewRunsAreStackedBarsAndManyAreBoundedAreas) {
    eng::Shape 图;
    auto few = 造({{7, 3}, {2, 0}, {10, 10}});
    进步图::画(图, 指针(few), 800);
    // Grid lines, then the pitch part, the rhythm part and the best line.
    ASSERT_EQ(图.paths().size(), 6u);
    EXPECT_EQ(图.paths()[3].kind, Kind::Triangles);
    EXPECT_EQ(图.paths()[3].points.size(), 3u * 6) << "one bar per run";
    EXPECT_EQ(图.paths()[3].color, 进步图::音感色);
    EXPECT_EQ(图.paths()[4].color, 进步图::节奏感色);
    // The first bar's pitch part reaches 42 of 100 and its rhythm part goes on to 54.
    float 音顶 = 0, 节顶 = 0;
    for (int k = 0; k < 6; ++k) {
        音顶 = std::max(音顶, 图.paths()[3].points[k].y);
        节顶 = std::max(节顶, 图.paths()[4].points[k].y);
    }
    EXPECT_FLOAT_EQ(音顶, 0.42f);
    EXPECT_FLOAT_EQ(节顶, 0.54f);

    auto many = 随机(10000, 3);
    进步图::画(图, 指针(many), 800);
    ASSERT_EQ(图.paths().size(), 6u);
    const auto& 最高 = 图.paths()[5];
    EXPECT_EQ(最高.kind, Kind::Line);
    EXPECT_LE(最高.points.size(), 2u * 800 + 2);
    EXPECT_LE(图.pointCount(), 26u * 800 + 100) << "bounded by the columns, not the runs";
    for (size_t k = 1; k < 最高.points.size(); ++k) {
        EXPECT_LE(最高.points[k - 1].x, 最高.points[k].x);
        EXPECT_LE(最高.points[k - 1].y, 最高.points[k].y) << "the best so far never falls";
    }
    EXPECT_FLOAT_EQ(最高.points.front().x, 0);
    EXPECT_FLOAT_EQ(最高.points.back().x, 1);
}

// A save file written by other hands may hold any level: the points count levels the game has
// (0 to 10), so no total overflows or goes below 0, the best is a real score and every point of
// the plot stays inside it (0 to 1 on both axes).
TEST(ProgressPlot, LevelsTheGameNeverWritesStayInsideThePlotAndTheFigures) {
    auto odd = 造({{2147483647, -6}, {-2147483647 - 1, 2147483647}, {-5, -5}, {100000, 3}});
    EXPECT_EQ(odd[0].总分(), 60);
    EXPECT_EQ(odd[1].总分(), 40);
    EXPECT_EQ(odd[2].总分(), 0);
    EXPECT_EQ(
        成绩文本(odd[0]),
        "t0\u3000\u3000总分\uFF1A60\n音准测试\uFF1A10级\u300060分\n节奏测试\uFF1A0级\u30000分");
    auto negativeOnly = 造({{-5, -5}});
    EXPECT_EQ(进步概况(指针(negativeOnly)), "共 1 次\u3000最高 0 分\u3000最近 1 次平均 0.0 分");
    eng::Shape 图;
    进步图::画(图, 指针(odd), 800);
    ASSERT_FALSE(图.paths().empty());
    for (const auto& path : 图.paths())
        for (const auto& pt : path.points) {
            EXPECT_GE(pt.x, 0);
            EXPECT_LE(pt.x, 1);
            EXPECT_GE(pt.y, 0);
            EXPECT_LE(pt.y, 1);
        }
}

TEST_F(HistoryTest, TheScreensPlotHasEveryRunAndTheFigures) {
    加入许多(10000);
    ASSERT_NE(打开(), nullptr) << logText();
    auto* 图 = 对象("进步图")->getComponent<eng::Shape>();
    ASSERT_NE(图, nullptr);
    EXPECT_FALSE(对象("空白文本")->activeSelf());
    // One column per canvas unit of the plot's width.
    int 列数 = static_cast<int>(画布矩形(对象("进步图")).w);
    EXPECT_LE(图->pointCount(), 26u * static_cast<size_t>(列数) + 100);
    EXPECT_EQ(文本("概况文本").rfind("共 10000 次\u3000最高 100 分", 0), 0u) << 文本("概况文本");
}

}  // namespace
}  // namespace historytest
