// The staff as a player sees it, drawn offscreen at 1280 x 720: a table of answers on cards, the
// staff lines found in the picture, and every notehead of the dump drawn in its colour on the
// line or space its step names. The screenshot is kept in the build folder under "screenshots/".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/backend/sdl/offscreen_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "ui/UI.h"
#include "ui/五线谱.h"

using namespace 记谱;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kScale = static_cast<float>(kWidth) / 1920;

bool near(SDL_Color c, eng::Color want, int tolerance = 40) {
    auto ch = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return std::abs(c.r - ch(want.r)) <= tolerance && std::abs(c.g - ch(want.g)) <= tolerance &&
           std::abs(c.b - ch(want.b)) <= tolerance;
}

std::string str(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

struct Card {
    const char* name;
    谱面 face;
};

}  // namespace

class StaffScreens : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
        std::string error;
        out = eng::OffscreenRenderer::create(kWidth, kHeight, &error);
        ASSERT_NE(out, nullptr) << error;
    }
    void TearDown() override {
        out.reset();
        EngineTest::TearDown();
    }
    // A card of 900 x 240 canvas units with its top left corner at (x, y) (y down from the top).
    五线谱* card(eng::GameObject* parent, float x, float y) {
        auto* o = e().world().create("谱", parent);
        o->rect().anchorMin = o->rect().anchorMax = o->rect().pivot = {0, 1};
        o->rect().anchoredPosition = {x, -y};
        o->rect().sizeDelta = {900, 240};
        return o->addComponent<五线谱>();
    }
    SDL_Color pixel(eng::Vec2 p) const { return out->pixel(px(p.x), py(p.y)); }
    static int px(float canvasX) { return static_cast<int>(canvasX * kScale); }
    static int py(float canvasY) { return static_cast<int>((1080 - canvasY) * kScale); }

    // The rows (pixels, top down) of the staff lines crossing pixel column x between rows y0 and
    // y1: each run of ink rows is one line, at its middle.
    std::vector<float> linesAt(int x, int y0, int y1) const {
        std::vector<float> lines;
        int start = -1;
        for (int y = y0; y <= y1; ++y) {
            bool ink = y < y1 && near(out->pixel(x, y), 五线谱::墨色, 90);
            if (ink && start < 0) start = y;
            if (!ink && start >= 0) {
                lines.push_back((static_cast<float>(start) + static_cast<float>(y - 1)) / 2);
                start = -1;
            }
        }
        return lines;
    }

    std::unique_ptr<eng::OffscreenRenderer> out;
};

TEST_F(StaffScreens, NoteheadsAreDrawnOnTheLinesAndSpacesTheDumpNames) {
    const Card cards[] = {
        {"a harmonic major third", {{60, 64}, 排法::同时, {}, {}}},
        {"a melodic fifth, then a fourth down", {{62, 69, 64}, 排法::先后, {}, {}}},
        {"a dominant seventh in third inversion", {{65, 67, 71, 74}, 排法::同时, 调{0}, {}}},
        {"a melody in D major with accidentals",
         {{62, 66, 64, 65, 70, 71, 74}, 排法::先后, 调{2}, {}}},
        {"low notes: bass clef", {{40, 43, 48, 52, 55}, 排法::先后, {}, {}}},
        {"a wide chord: both staves", {{41, 48, 57, 64, 72, 79}, 排法::同时, {}, {}}},
        {"ledger lines above and below", {{57, 55, 81, 84, 88}, 排法::先后, {}, {}}},
        {"the player's chord beside the right one",
         {{53, 54, 55, 60, 63}, 排法::同时, {}, {53, 57, 60, 63, 66}}},
    };
    eng::GameObject* layer = UI::单例().获取层级对象(UI层级::弹层);
    ASSERT_NE(layer, nullptr);
    auto* back = e().world().create("底", layer);
    back->rect().anchorMin = {0, 0};
    back->rect().anchorMax = {1, 1};
    back->rect().sizeDelta = {0, 0};
    back->addComponent<eng::Image>()->color = {0.06f, 0.12f, 0.18f, 1};
    std::vector<五线谱*> staves;
    for (size_t i = 0; i < std::size(cards); ++i) {
        size_t row = i / 2, column = i % 2;  // two cards a row
        staves.push_back(
            card(back, 40 + static_cast<float>(column) * 940, 24 + static_cast<float>(row) * 262));
        staves.back()->显示(cards[i].face);
    }
    e().frame();
    out->render(e());
    auto dir = std::filesystem::path(TINGLI_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(out->savePng(dir / "staff-answers.png", e().log()));

    for (size_t i = 0; i < std::size(cards); ++i) {
        五线谱& staff = *staves[i];
        SCOPED_TRACE(std::string(cards[i].name) + "\n" + staff.文本());
        const eng::Placement& at = staff.gameObject()->placement;
        const 排版& v = staff.版();
        ASSERT_FALSE(v.空());
        // The lines, found in the picture near the staff's right end, where nothing else is.
        float endX = staff.左端() + (v.宽 - 0.25f) * staff.间距();
        int x = px(at.toCanvas.apply({endX, 0}).x);
        int top = py(at.toCanvas.apply({0, at.own.y + at.own.h}).y);
        int bottom = py(at.toCanvas.apply({0, at.own.y}).y);
        std::vector<float> lines = linesAt(x, top, bottom);
        bool grand = v.号 == 谱号::大谱表;
        ASSERT_EQ(lines.size(), grand ? 10u : 5u) << "lines at pixel column " << x;
        // Each staff's bottom line and its half-gap (one step) in pixels.
        auto staffOf = [&](谱表 t) {
            size_t first = grand && t == 谱表::低 ? 5 : 0;  // top down: treble first
            float step = (lines[first + 4] - lines[first]) / 8;
            return std::pair{lines[first + 4], step};
        };
        for (const 符头& h : v.头) {
            auto [bottomLine, step] = staffOf(h.表);
            float y = bottomLine - static_cast<float>(h.位) * step;
            eng::Vec2 c = at.toCanvas.apply(staff.符头中心(h));
            SDL_Color drawn = out->pixel(px(c.x), static_cast<int>(std::lround(y)));
            EXPECT_TRUE(near(drawn, h.错 ? 五线谱::错色 : 五线谱::墨色))
                << 音名(h.拼) << " at 位" << h.位 << ": pixel (" << px(c.x) << ", " << y << ") is "
                << str(drawn);
            // The centre the layout gives is the one found from the lines, to a pixel.
            EXPECT_NEAR(static_cast<float>(py(c.y)), y, 1.5f) << 音名(h.拼);
        }
        // Between the lines, away from the notes, the card is paper.
        SDL_Color gap = out->pixel(x, static_cast<int>((lines[0] + lines[1]) / 2));
        EXPECT_TRUE(near(gap, 五线谱::纸色, 20)) << str(gap);
    }
}

// A card is only as large as its rectangle allows: a long melody on a narrow card shrinks the
// staff to fit rather than spilling over, and an empty answer leaves nothing drawn.
TEST_F(StaffScreens, AStaffFitsItsRectangleAndAnEmptyAnswerDrawsNothing) {
    eng::GameObject* layer = UI::单例().获取层级对象(UI层级::弹层);
    auto* o = e().world().create("谱", layer);
    o->rect().sizeDelta = {300, 200};
    auto* staff = o->addComponent<五线谱>();
    staff->显示({{60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79}, 排法::先后, {}, {}});
    // The rectangle spans -150 to 150 about its centre.
    EXPECT_GE(staff->左端(), -150.0f);
    EXPECT_LE(staff->左端() + staff->版().宽 * staff->间距(), 150.0f + 1e-3f);
    EXPECT_LT(staff->间距(), 五线谱::最大间距);
    size_t drawn = 0;
    for (size_t i = 0; i < o->childCount(); ++i)
        drawn += o->child(i)->activeSelf() ? 1 : 0;
    EXPECT_GT(drawn, 12u);  // the card, the lines, the clef and twelve noteheads at least
    staff->清空();
    for (size_t i = 0; i < o->childCount(); ++i)
        EXPECT_FALSE(o->child(i)->activeSelf()) << o->child(i)->name();
    EXPECT_TRUE(staff->版().空());
}
