// Shapes drawn by the renderer: filled triangles and lines of a width placed in the control's
// rectangle, redrawn at the output's resolution (edges land where the geometry scaled to the
// window puts them, at 1920 x 1080 and 1280 x 720), blended by their colour's alpha.
#include "engine/ui/shape.h"
#include "render_fixture.h"

namespace {

using sdltest::near;
using sdltest::str;

class ShapeRender : public sdltest::RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        bg = background({0, 0, 0, 1});
        // 400 x 400 with its bottom-left corner at canvas (760, 340).
        shape = place("plot", {960, 540}, {400, 400})->addComponent<eng::Shape>();
    }
    // The pixel at canvas point (x, y) (y up) on an output of w x h (16:9, no bars).
    SDL_Color atScaled(float x, float y, int w) const {
        float s = static_cast<float>(w) / 1920;
        return out->pixel(static_cast<int>(x * s), static_cast<int>((1080 - y) * s));
    }
    eng::Shape* shape = nullptr;
    eng::Image* bg = nullptr;
};

TEST_F(ShapeRender, TrianglesFillTheirPartOfTheRectangleAtEitherSize) {
    // The lower-left half of the square, red.
    shape->addTriangles({{0, 0}, {1, 0}, {0, 1}}, {1, 0, 0, 1});
    for (int w : {1920, 1280}) {
        SCOPED_TRACE(w);
        render(w, w * 9 / 16);
        // Along the diagonal from (760, 740) to (1160, 340): 12 canvas units either side.
        for (float t : {0.2f, 0.5f, 0.8f}) {
            float x = 760 + 400 * t, y = 740 - 400 * t;
            SDL_Color in = atScaled(x - 12, y - 12, w), outside = atScaled(x + 12, y + 12, w);
            EXPECT_TRUE(near(in, 255, 0, 0)) << "inside at t=" << t << ": " << str(in);
            EXPECT_TRUE(near(outside, 0, 0, 0)) << "outside at t=" << t << ": " << str(outside);
        }
        EXPECT_TRUE(near(atScaled(770, 350, w), 255, 0, 0));
        EXPECT_TRUE(near(atScaled(750, 350, w), 0, 0, 0)) << "left of the rectangle";
    }
}

TEST_F(ShapeRender, LinesHaveTheirWidthInCanvasUnitsAndJoinWithoutGaps) {
    // A horizontal line at mid-height 20 units wide, then a turn straight up.
    shape->addLine({{0, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}}, {0, 1, 0, 1}, 20);
    for (int w : {1920, 1280}) {
        SCOPED_TRACE(w);
        render(w, w * 9 / 16);
        EXPECT_TRUE(near(atScaled(860, 540 + 6, w), 0, 255, 0));
        EXPECT_TRUE(near(atScaled(860, 540 - 6, w), 0, 255, 0));
        EXPECT_TRUE(near(atScaled(860, 540 + 16, w), 0, 0, 0)) << "beyond half the width";
        EXPECT_TRUE(near(atScaled(860, 540 - 16, w), 0, 0, 0));
        // The outer corner of the turn is filled, and the vertical leg is there.
        EXPECT_TRUE(near(atScaled(960 + 7, 540 - 7, w), 0, 255, 0)) << "the corner";
        EXPECT_TRUE(near(atScaled(960, 680, w), 0, 255, 0));
        EXPECT_TRUE(near(atScaled(1000, 680, w), 0, 0, 0));
    }
}

TEST_F(ShapeRender, ColoursBlendByAlphaAndFollowTheGraphicsTint) {
    bg->color = {0, 0, 1, 1};
    shape->addTriangles({{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}, {1, 0, 0, 0.5f});
    render();
    SDL_Color c = at(960, 540);
    EXPECT_TRUE(near(c, 128, 0, 127, 3)) << str(c);
    shape->color = {1, 1, 1, 0};  // a transparent tint hides it
    render();
    c = at(960, 540);
    EXPECT_TRUE(near(c, 0, 0, 255)) << str(c);
}

}  // namespace
