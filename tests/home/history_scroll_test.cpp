// A long history: the keys, the wheel and dragging reach the oldest run, and the scroll bar's
// thumb and the line of where the view is follow the view. Only the rows in sight exist.
#include "engine/ui/scroll_view.h"
#include "history_fixture.h"

namespace historytest {
namespace {

class HistoryScroll : public HistoryTest {
  protected:
    // The thumb's top and bottom against the track's, in canvas units from the track's top.
    struct 滑块 {
        float 上, 下, 轨高;
    };
    滑块 滑块在() {
        eng::Rect 轨 = 画布矩形(对象("滚动条")), 块 = 画布矩形(对象("滑块"));
        float 轨顶 = 轨.y + 轨.h;
        return {轨顶 - (块.y + 块.h), 轨顶 - 块.y, 轨.h};
    }
    // "第 a–b 条，共 n 条" read back as a, b and n.
    std::array<int, 3> 位置() {
        std::array<int, 3> v{-1, -1, -1};
        std::string t = 文本("位置文本");
        std::sscanf(t.c_str(), "第 %d\u2013%d 条，共 %d 条", &v[0], &v[1], &v[2]);
        return v;
    }
};

TEST_F(HistoryScroll, KeysReachTheOldestRunAndBackWithTheIndicatorFollowing) {
    const int n = 10000;
    加入许多(n);
    ASSERT_NE(打开(), nullptr) << logText();
    auto 首行 = [&] { return 时间(看见的文本().front()); };
    auto 末行 = [&] { return 时间(看见的文本().back()); };
    EXPECT_EQ(首行(), 许多的时间(n - 1)) << "the newest run first";
    auto p = 位置();
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[2], n);
    const int 一屏 = p[1];
    EXPECT_GE(一屏, 4);
    滑块 s = 滑块在();
    EXPECT_NEAR(s.上, 0, 0.01);
    EXPECT_GE(s.下 - s.上, 47.9) << "a thumb big enough to see on a list this long";

    按键("End");
    EXPECT_EQ(末行(), 许多的时间(0)) << "the oldest run last";
    p = 位置();
    EXPECT_EQ(p[1], n);
    EXPECT_EQ(p[2], n);
    s = 滑块在();
    EXPECT_NEAR(s.下, s.轨高, 0.01) << "the thumb at the track's bottom";
    EXPECT_LE(对象("成绩列表")->childCount(), static_cast<size_t>(一屏 + 4));

    按键("Up");
    p = 位置();
    EXPECT_EQ(p[1], n - 1) << "one row back";
    按键("PageUp");
    EXPECT_NEAR(p[1] - 位置()[1], 一屏 - 2, 1) << "a page keeps a row of the old view";
    按键("Home");
    EXPECT_EQ(首行(), 许多的时间(n - 1));
    EXPECT_EQ(位置()[0], 1);
    EXPECT_NEAR(滑块在().上, 0, 0.01);
    按键("Down");
    EXPECT_EQ(位置()[0], 2);
    按键("PageDown");
    EXPECT_GE(位置()[0], 一屏 - 1);

    // Half way down, the thumb is half way along the track's free length.
    auto* 视口 = 对象("列表视口")->getComponent<eng::ScrollRect>();
    视口->scrollDownTo(视口->scrollRange() / 2);
    e().frame();
    s = 滑块在();
    float 余 = s.轨高 - (s.下 - s.上);
    EXPECT_NEAR(s.上, 余 / 2, 1);
    EXPECT_NEAR(位置()[0], n / 2, 3);
}

TEST_F(HistoryScroll, TheWheelAndADragReachTheOldestRun) {
    加入许多(40);
    ASSERT_NE(打开(), nullptr) << logText();
    eng::Rect 视 = 画布矩形(对象("列表视口"));
    eng::Vec2 中{视.x + 视.w / 2, 视.y + 视.h / 2};
    e().pointer().queueWheel(中, -1000);
    e().frame();
    EXPECT_EQ(时间(看见的文本().back()), 许多的时间(0));
    EXPECT_EQ(位置()[1], 40);
    e().pointer().queueWheel(中, 1000);
    e().frame();
    EXPECT_EQ(位置()[0], 1);
    // Drag the list up by a finger, a little at a time, far past its end.
    const int 手指 = 1;
    e().pointer().queueDown({中.x, 视.y + 40}, 手指);
    for (int k = 1; k <= 40; ++k)
        e().pointer().queueMove({中.x, 视.y + 40 + 200.0f * static_cast<float>(k)}, 手指);
    e().pointer().queueUp({中.x, 视.y + 40 + 8000}, 手指);
    e().frame();
    e().frame();
    EXPECT_EQ(时间(看见的文本().back()), 许多的时间(0));
    EXPECT_NEAR(滑块在().下, 滑块在().轨高, 0.01);
    EXPECT_NE(历史(), nullptr) << "a drag that starts on a row does not click anything closed";
}

}  // namespace
}  // namespace historytest
