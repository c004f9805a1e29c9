// A staff read back from a frame drawn offscreen: its lines found in a pixel column, every
// notehead of its layout checked in its colour on the line or space its step names, the paper
// between the lines. Shared by the staff's tests and the exercises' verdict screenshots.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/sdl/offscreen_renderer.h"
#include "ui/五线谱.h"

namespace testsupport {

inline bool nearColour(SDL_Color c, eng::Color want, int tolerance = 40) {
    auto ch = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return std::abs(c.r - ch(want.r)) <= tolerance && std::abs(c.g - ch(want.g)) <= tolerance &&
           std::abs(c.b - ch(want.b)) <= tolerance;
}

inline std::string colourText(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A frame of the 1920 x 1080 canvas drawn at `scale` pixels per canvas unit.
struct StaffPicture {
    const eng::OffscreenRenderer& out;
    float scale;

    int px(float canvasX) const { return static_cast<int>(canvasX * scale); }
    int py(float canvasY) const { return static_cast<int>((1080 - canvasY) * scale); }

    // The rows (pixels, top down) of the staff lines crossing pixel column x between rows y0
    // and y1: each run of ink rows is one line, at its middle.
    std::vector<float> linesAt(int x, int y0, int y1) const {
        std::vector<float> lines;
        int start = -1;
        for (int y = y0; y <= y1; ++y) {
            bool ink = y < y1 && nearColour(out.pixel(x, y), 五线谱::墨色, 90);
            if (ink && start < 0) start = y;
            if (!ink && start >= 0) {
                lines.push_back((static_cast<float>(start) + static_cast<float>(y - 1)) / 2);
                start = -1;
            }
        }
        return lines;
    }

    // The staff as drawn: five lines (ten on a grand staff) near its right end, each notehead
    // on the row its step gives from those lines and at the centre the layout gives, in ink or
    // (a wrong note of the player's) in red, and paper between the lines.
    void expectDrawn(const 五线谱& staff) const {
        const eng::Placement& at = staff.gameObject()->placement;
        const 记谱::排版& v = staff.版();
        ASSERT_FALSE(v.空());
        // The lines run the staff's length: found near both its ends (a ledger line of the last
        // note may cross the one, the clef the other), the rows found at both.
        float endX = staff.左端() + (v.宽 - 0.25f) * staff.间距();
        int x = px(at.toCanvas.apply({endX, 0}).x);
        int x0 = px(at.toCanvas.apply({staff.左端() + 0.1f * staff.间距(), 0}).x);
        // A pixel in from the card's edges, which round either way.
        int top = py(at.toCanvas.apply({0, at.own.y + at.own.h}).y) + 1;
        int bottom = py(at.toCanvas.apply({0, at.own.y}).y) - 1;
        std::vector<float> lines, atStart = linesAt(x0, top, bottom);
        for (float y : linesAt(x, top, bottom))
            if (std::any_of(atStart.begin(), atStart.end(),
                            [y](float y0) { return std::abs(y0 - y) <= 1.5f; }))
                lines.push_back(y);
        bool grand = v.号 == 记谱::谱号::大谱表;
        ASSERT_EQ(lines.size(), grand ? 10u : 5u) << "lines at pixel columns " << x0 << " and " << x
                                                  << ": rows " << ::testing::PrintToString(lines);
        // Each staff's bottom line and its half-gap (one step) in pixels.
        auto staffOf = [&](记谱::谱表 t) {
            size_t first = grand && t == 记谱::谱表::低 ? 5 : 0;  // top down: treble first
            float step = (lines[first + 4] - lines[first]) / 8;
            return std::pair{lines[first + 4], step};
        };
        for (const 记谱::符头& h : v.头) {
            auto [bottomLine, step] = staffOf(h.表);
            float y = bottomLine - static_cast<float>(h.位) * step;
            eng::Vec2 c = at.toCanvas.apply(staff.符头中心(h));
            SDL_Color drawn = out.pixel(px(c.x), static_cast<int>(std::lround(y)));
            EXPECT_TRUE(nearColour(drawn, h.错 ? 五线谱::错色 : 五线谱::墨色))
                << 记谱::音名(h.拼) << " at 位" << h.位 << ": pixel (" << px(c.x) << ", " << y
                << ") is " << colourText(drawn);
            // The centre the layout gives is the one found from the lines, to a pixel.
            EXPECT_NEAR(static_cast<float>(py(c.y)), y, 1.5f) << 记谱::音名(h.拼);
        }
        SDL_Color gap = out.pixel(x, static_cast<int>((lines[0] + lines[1]) / 2));
        EXPECT_TRUE(nearColour(gap, 五线谱::纸色, 20)) << colourText(gap);
    }
};

}  // namespace testsupport
