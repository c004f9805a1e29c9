// The history as a player sees it, drawn offscreen at 1920 x 1080 and 1280 x 720: the plot shows
// the pitch and rhythm parts in their colours and the best line, the rows show their text, and a
// long list scrolled to its end shows the oldest run. The screenshots are kept in the build
// folder under "screenshots/".
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/backend/sdl/offscreen_renderer.h"
#include "history_fixture.h"
#include "home/进步图.h"

namespace historytest {
namespace {

bool near(SDL_Color c, eng::Color want, int tolerance = 30) {
    auto ch = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return std::abs(c.r - ch(want.r)) <= tolerance && std::abs(c.g - ch(want.g)) <= tolerance &&
           std::abs(c.b - ch(want.b)) <= tolerance;
}

class HistoryScreens : public HistoryTest {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        HistoryTest::SetUp();
    }
    void TearDown() override {
        out.reset();
        HistoryTest::TearDown();
    }
    void shoot(int w, const std::string& name) {
        std::string error;
        out = eng::OffscreenRenderer::create(w, w * 9 / 16, &error);
        ASSERT_NE(out, nullptr) << error;
        e().pointer().queueMove({10, 10});
        e().frame();
        out->render(e());
        auto dir = std::filesystem::path(TINGLI_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(out->savePng(dir / name, e().log()));
    }
    // How many pixels inside a canvas rectangle (y up) are near a colour.
    int count(eng::Rect r, eng::Color c) const {
        float s = static_cast<float>(out->width()) / 1920;
        int n = 0;
        for (int y = static_cast<int>((1080 - r.y - r.h) * s); y < (1080 - r.y) * s; ++y)
            for (int x = static_cast<int>(r.x * s); x < (r.x + r.w) * s; ++x)
                if (near(out->pixel(x, y), c)) ++n;
        return n;
    }
    // Pixels of a row's text: dark ink on the row's light face.
    int ink(eng::Rect r) const { return count(r, {0.11f, 0.23f, 0.31f, 1}); }
    std::unique_ptr<eng::OffscreenRenderer> out;
};

TEST_F(HistoryScreens, ThePlotAndTheRowsAreDrawnAtBothSizes) {
    for (int i = 0; i < 40; ++i)
        加入(2024, 5, 1 + i / 24, i % 24, 30, std::min(10, i / 3), (i * 7) % 11);
    ASSERT_NE(打开(), nullptr) << logText();
    for (int w : {1920, 1280}) {
        SCOPED_TRACE(w);
        shoot(w, "history-" + std::to_string(w) + ".png");
        eng::Rect 图 = 画布矩形(对象("进步图"));
        EXPECT_GT(count(图, 进步图::音感色), 2000);
        EXPECT_GT(count(图, 进步图::节奏感色), 1000);
        EXPECT_GT(count(图, 进步图::最高色), 200);
        auto 行们 = 看见();
        ASSERT_GE(行们.size(), 4u);
        eng::Rect 视 = 画布矩形(对象("列表视口"));
        eng::Rect 首行{视.x, 行们[0].顶 - 150, 视.w, 150};
        EXPECT_GT(ink(首行), 500) << "the first row's text";
    }
}

TEST_F(HistoryScreens, ALongListScrolledToItsEndShowsTheOldestRun) {
    加入许多(10000);
    ASSERT_NE(打开(), nullptr) << logText();
    按键("End");
    ASSERT_EQ(时间(看见的文本().back()), 许多的时间(0));
    for (int w : {1920, 1280}) {
        SCOPED_TRACE(w);
        shoot(w, "history-long-end-" + std::to_string(w) + ".png");
        eng::Rect 图 = 画布矩形(对象("进步图"));
        EXPECT_GT(count(图, 进步图::音感色), 2000);
        EXPECT_GT(count(图, 进步图::节奏感色), 2000);
        // The last row sits on the view's bottom edge, its text inked.
        eng::Rect 视 = 画布矩形(对象("列表视口"));
        EXPECT_GT(ink({视.x, 视.y + 12, 视.w, 140}), 500);
    }
}

}  // namespace
}  // namespace historytest
