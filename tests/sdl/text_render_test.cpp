// Texts drawn in the UI font: inside their rectangle at each alignment, wrapped at its width,
// in their colour, and at a size that follows the canvas scale.
#include <gtest/gtest.h>

#include <climits>

#include "render_fixture.h"

namespace {

using sdltest::str;

struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

class TextRender : public sdltest::RenderTest {
  protected:
    // White background; a text of `size` in the canvas rectangle centred at `centre`.
    eng::Text* text(const std::string& s, eng::Vec2 centre, eng::Vec2 size, int fontSize = 60) {
        if (!bg) bg = background(eng::Color::white());
        auto* t = place("text", centre, size)->addComponent<eng::Text>();
        t->text = s;
        t->fontSize = fontSize;
        t->color = eng::Color::black();
        return t;
    }
    // Pixels (y down) that are clearly ink: not the white background. Reads the ARGB8888
    // surface directly; a call per pixel makes the test slow under the sanitizers.
    Box ink() const {
        Box b;
        SDL_Surface* s = out->surface();
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                          y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if (((row[x] >> 8) & 0xFF) < 160) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
        }
        return b;
    }
    eng::Image* bg = nullptr;
};

TEST_F(TextRender, EachAlignmentPlacesTheTextAtItsSideOfTheRectangle) {
    // Rectangle 800 x 400 centred on the canvas: pixels x 560..1360, y 340..740.
    struct Case {
        eng::TextAlign align;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {
        {eng::TextAlign::TopLeft, 0, 0},     {eng::TextAlign::Top, 1, 0},
        {eng::TextAlign::TopRight, 2, 0},    {eng::TextAlign::Left, 0, 1},
        {eng::TextAlign::Center, 1, 1},      {eng::TextAlign::Right, 2, 1},
        {eng::TextAlign::BottomLeft, 0, 2},  {eng::TextAlign::Bottom, 1, 2},
        {eng::TextAlign::BottomRight, 2, 2},
    };
    auto* t = text("听力训练 Abc", {960, 540}, {800, 400});
    for (const auto& c : cases) {
        t->alignment = c.align;
        render();
        Box b = ink();
        ASSERT_FALSE(b.empty()) << "no text drawn at alignment " << int(c.align);
        SCOPED_TRACE("alignment " + std::to_string(int(c.align)));
        EXPECT_GE(b.left, 560);
        EXPECT_LE(b.right, 1360);
        EXPECT_GE(b.top, 340);
        EXPECT_LE(b.bottom, 740);
        // Font side bearings and line gaps leave a few pixels; a wrong side is hundreds away.
        const int slack = 30;
        if (c.column == 0) {
            EXPECT_LT(b.left - 560, slack);
        }
        if (c.column == 1) {
            EXPECT_NEAR((b.left + b.right) / 2.0, 960, slack);
        }
        if (c.column == 2) {
            EXPECT_LT(1360 - b.right, slack);
        }
        if (c.row == 0) {
            EXPECT_LT(b.top - 340, slack);
        }
        if (c.row == 1) {
            EXPECT_NEAR((b.top + b.bottom) / 2.0, 540, slack);
        }
        if (c.row == 2) {
            EXPECT_LT(740 - b.bottom, slack);
        }
    }
}

TEST_F(TextRender, WrapsAtTheRectangleWidthOrOverflowsWhenNotWrapping) {
    auto* t = text("听力训练听力训练听力训练", {960, 540}, {300, 600});
    render();
    Box wrapped = ink();
    ASSERT_FALSE(wrapped.empty());
    EXPECT_LE(wrapped.width(), 300);
    EXPECT_GT(wrapped.height(), 2 * 60);  // at least three lines of 60-pixel characters

    t->wrap = false;
    render();
    Box single = ink();
    EXPECT_GT(single.width(), 600);  // twelve characters of 60 on one line
    EXPECT_LT(single.height(), 80);
}

TEST_F(TextRender, LineFeedsAndLineSpacingSetTheLineDistance) {
    auto* t = text("听\n听", {960, 540}, {600, 600});
    render();
    Box normal = ink();
    t->lineSpacing = 2;
    render();
    Box spaced = ink();
    ASSERT_FALSE(normal.empty());
    EXPECT_GT(normal.height(), 110);
    // The second line moves down by one more line advance (about 1.4 times the size).
    EXPECT_NEAR(spaced.height() - normal.height(), 60 * 1.45, 20);
}

TEST_F(TextRender, TextIsDrawnInItsColourAndBoldIsHeavier) {
    auto* t = text("听力训练", {960, 540}, {800, 200}, 80);
    t->color = {1, 0, 0, 1};
    render();
    int red = 0, regularInk = 0;
    for (int y = 440; y < 640; ++y)
        for (int x = 560; x < 1360; ++x) {
            SDL_Color p = out->pixel(x, y);
            if (p.g < 160) ++regularInk;
            if (p.r > 240 && p.g < 40 && p.b < 40) ++red;
        }
    EXPECT_GT(red, 500) << "solid red glyph pixels";
    t->bold = true;
    render();
    int boldInk = 0;
    for (int y = 440; y < 640; ++y)
        for (int x = 560; x < 1360; ++x)
            if (out->pixel(x, y).g < 160) ++boldInk;
    EXPECT_GT(boldInk, regularInk * 11 / 10);
}

TEST_F(TextRender, SizeFollowsTheCanvasScale) {
    text("听力训练听力训练", {960, 540}, {1800, 300});
    render();
    Box full = ink();
    render(960, 540);
    Box half = ink();
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(half.empty());
    EXPECT_NEAR(half.width(), full.width() / 2.0, 6);
}

}  // namespace
