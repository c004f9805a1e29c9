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
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_bounds.h"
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

// What a staff draws, from its pictures' boxes on the canvas (after a frame's layout): the
// smallest notehead's height, whether every picture lies inside the card, and the notes as a
// reader meets them, system by system from the top (a notehead on the system of the clef
// nearest it), left to right.
struct StaffDrawing {
    float smallestHead = 1e9f;
    std::vector<std::string> outside;
    std::vector<int> notes;
};
inline StaffDrawing staffDrawing(const 五线谱& staff) {
    const eng::GameObject& card = *staff.gameObject();
    const eng::Rect box = eng::canvasBounds(card);
    StaffDrawing d;
    std::vector<std::pair<eng::Rect, int>> heads;
    std::vector<eng::Rect> clefs;
    for (size_t i = 0; i < card.childCount(); ++i) {
        const eng::GameObject* o = card.child(i);
        if (!o->activeSelf()) continue;
        const eng::Rect r = eng::canvasBounds(*o);
        if (r.x < box.x - 0.5f || r.y < box.y - 0.5f || r.x + r.w > box.x + box.w + 0.5f ||
            r.y + r.h > box.y + box.h + 0.5f)
            d.outside.push_back(o->name());
        const std::string& n = o->name();
        if (n.rfind("符头", 0) == 0) {
            size_t index = std::stoul(n.substr(std::string("符头").size()));
            if (index < staff.版().头.size()) heads.push_back({r, staff.版().头[index].音});
            d.smallestHead = std::min(d.smallestHead, r.h);
        }
        if (n == "高音谱号" || n == "低音谱号") clefs.push_back(r);
    }
    std::sort(clefs.begin(), clefs.end(),
              [](const eng::Rect& a, const eng::Rect& b) { return a.y > b.y; });  // y up
    // The clefs top down: one a system, two on a grand staff's.
    std::vector<size_t> systemOfClef;
    for (int k = 0; systemOfClef.size() < clefs.size(); ++k)
        for (int n = staff.版().号之于(k) == 记谱::谱号::大谱表 ? 2 : 1; n > 0; --n)
            systemOfClef.push_back(static_cast<size_t>(k));
    auto systemOf = [&](const eng::Rect& r) {
        size_t best = 0;
        float far = 1e9f;
        for (size_t k = 0; k < clefs.size(); ++k)
            if (float dy = std::abs(clefs[k].y + clefs[k].h / 2 - (r.y + r.h / 2)); dy < far) {
                far = dy;
                best = k;
            }
        return systemOfClef[best];
    };
    std::stable_sort(heads.begin(), heads.end(), [&](const auto& a, const auto& b) {
        size_t sa = systemOf(a.first), sb = systemOf(b.first);
        return sa != sb ? sa < sb : a.first.x < b.first.x;
    });
    for (const auto& h : heads)
        d.notes.push_back(h.second);
    return d;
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

    // The staff as drawn: five lines (ten on a grand staff) on each system near its right end,
    // each notehead on the row its step gives from its system's lines and at the centre the
    // layout gives, in ink or (a wrong note of the player's) in red, and paper between the lines.
    void expectDrawn(const 五线谱& staff) const {
        const eng::Placement& at = staff.gameObject()->placement;
        const 记谱::排版& v = staff.版();
        ASSERT_FALSE(v.空());
        // The lines run each system's length: found near both ends of the shortest (a ledger
        // line of its last note may cross the one, the clef the other), the rows found at both.
        float shortest = v.行宽.empty() ? v.宽 : *std::min_element(v.行宽.begin(), v.行宽.end());
        float endX = staff.左端() + (shortest - 0.25f) * staff.间距();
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
        // Each system's first line among them, top down; a grand staff's are ten.
        std::vector<size_t> firstLine;
        size_t count = 0;
        for (int k = 0; k < static_cast<int>(std::max<size_t>(v.行数(), 1)); ++k) {
            firstLine.push_back(count);
            count += v.号之于(k) == 记谱::谱号::大谱表 ? 10 : 5;
        }
        ASSERT_EQ(lines.size(), count) << "lines at pixel columns " << x0 << " and " << x
                                       << ": rows " << ::testing::PrintToString(lines);
        // Each staff's bottom line and its half-gap (one step) in pixels.
        auto staffOf = [&](记谱::谱表 t, int system) {
            const bool grand = v.号之于(system) == 记谱::谱号::大谱表;
            size_t first = firstLine[static_cast<size_t>(system)] +
                           (grand && t == 记谱::谱表::低 ? 5 : 0);  // top down: treble first
            float step = (lines[first + 4] - lines[first]) / 8;
            return std::pair{lines[first + 4], step};
        };
        for (const 记谱::符头& h : v.头) {
            auto [bottomLine, step] = staffOf(h.表, h.行);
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
