// The letterboxed fit of the canvas into windows of every shape: window pixels map to the canvas
// point drawn there (y flipped), and back.
#include <gtest/gtest.h>

#include "engine/backend/sdl/canvas_mapping.h"

namespace {

using eng::CanvasMapping;
using eng::Vec2;

TEST(CanvasMapping, WindowPixelsMapToTheCanvasPointDrawnThere) {
    struct Case {
        int w, h;
        Vec2 pixel;
        Vec2 canvas;
    };
    const Case cases[] = {
        {1920, 1080, {0, 0}, {0, 1080}},                  // top-left pixel is the canvas's top-left
        {1920, 1080, {1920, 1080}, {1920, 0}},            // bottom-right
        {1280, 720, {640, 360}, {960, 540}},              // scaled 2/3, centre to centre
        {1280, 720, {0, 720}, {0, 0}},                    // bottom-left corner, y up
        {800, 800, {400, 175}, {960, 1080}},              // tall: bars of 175 px above and below
        {800, 800, {400, 625}, {960, 0}},                 //
        {800, 800, {400, 100}, {960, 1080 + 75 * 2.4f}},  // in the top bar: above the canvas
        {2000, 1000, {111.1111f, 0}, {0, 1080}},          // wide: bars of 111.1 px left and right
        {2000, 1000, {1000, 500}, {960, 540}},
    };
    for (const auto& c : cases) {
        auto m = CanvasMapping::fit(c.w, c.h);
        Vec2 p = m.toCanvas(c.pixel);
        EXPECT_NEAR(p.x, c.canvas.x, 0.05)
            << c.w << "x" << c.h << " at " << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(p.y, c.canvas.y, 0.05)
            << c.w << "x" << c.h << " at " << c.pixel.x << "," << c.pixel.y;
        Vec2 back = m.toPixels(p);
        EXPECT_NEAR(back.x, c.pixel.x, 0.05);
        EXPECT_NEAR(back.y, c.pixel.y, 0.05);
    }
}

TEST(CanvasMapping, CanvasAreaLeavesEqualBarsOnTheLongSide) {
    struct Case {
        int w, h;
        eng::Rect area;
    };
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},
        {800, 800, {0, 175, 800, 450}},
        {1000, 400, {144.4444f, 0, 711.1111f, 400}},
    };
    for (const auto& c : cases) {
        auto a = CanvasMapping::fit(c.w, c.h).canvasArea();
        EXPECT_NEAR(a.x, c.area.x, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(a.y, c.area.y, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(a.w, c.area.w, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(a.h, c.area.h, 0.01) << c.w << "x" << c.h;
    }
}

TEST(CanvasMapping, CanvasRectangleBecomesTopLeftPixelRectangle) {
    auto m = CanvasMapping::fit(960, 540);
    eng::Rect r = m.toPixels(eng::Rect{100, 200, 400, 100});  // y up: top edge at 300
    EXPECT_NEAR(r.x, 50, 1e-3);
    EXPECT_NEAR(r.y, (1080 - 300) / 2.0, 1e-3);
    EXPECT_NEAR(r.w, 200, 1e-3);
    EXPECT_NEAR(r.h, 50, 1e-3);
}

TEST(CanvasMapping, ZeroSizedWindowDoesNotDivideByZero) {
    auto m = CanvasMapping::fit(0, 0);
    Vec2 p = m.toCanvas({0, 0});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
