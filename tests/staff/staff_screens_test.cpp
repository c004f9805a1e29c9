// The staff as a player sees it, drawn offscreen at 1280 x 720: a table of answers on cards, the
// staff lines found in the picture, and every notehead of the dump drawn in its colour on the
// line or space its step names. The screenshot is kept in the build folder under "screenshots/".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/backend/sdl/offscreen_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_bounds.h"
#include "engine/ui/image.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "support/staff_pixels.h"
#include "ui/UI.h"
#include "ui/五线谱.h"

using namespace 记谱;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kScale = static_cast<float>(kWidth) / 1920;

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

    const testsupport::StaffPicture picture{*out, kScale};
    for (size_t i = 0; i < std::size(cards); ++i) {
        SCOPED_TRACE(std::string(cards[i].name) + "\n" + staves[i]->文本());
        picture.expectDrawn(*staves[i]);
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

// Notes that do not fit one line at the minimum size go on two systems (the player's answer
// under the right one, a lone melody halved), each with its clef; when two systems are too tall
// the card grows down, by at most what it may; with no room at all the notes shrink, still inside
// the card. Measured from what is drawn: the lines of each system and the noteheads on them, the
// pictures' boxes, the notes read system by system.
TEST_F(StaffScreens, NotesThatDoNotFitWrapOntoSystemsThenTheCardGrowsDown) {
    const std::vector<int> right{62, 66, 64, 69, 71, 67, 74, 72},
        wrong{63, 65, 65, 70, 72, 68, 73, 71};
    struct Case {
        const char* name;
        谱面 face;
        float x, y, w, h, mayGrow;
        size_t systems;
        bool grows, fullSize;
    };
    // clang-format off
    const Case cases[] = {
        // name, notes, card's top left corner and size, how far it may grow, systems, grows,
        // noteheads at the minimum at least
        {"eight notes and the player's eight: two systems", {right, 排法::先后, {}, wrong},
         20, 20, 740, 324, 0, 2, false, true},
        {"a melody of twelve alone: halved",
         {{60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79}, 排法::先后, {}, {}},
         800, 20, 520, 340, 0, 2, false, true},
        {"two systems too tall: the card grows down", {right, 排法::先后, {}, wrong},
         20, 420, 740, 220, 300, 2, true, true},
        {"high right answer, low player's: each system its own clef",
         {{64, 67, 72, 71, 69, 76, 74, 72}, 排法::先后, {}, {41, 43, 45, 47, 48, 50, 52, 53}},
         1100, 380, 740, 324, 0, 2, false, true},
        {"no room: smaller, inside the card", {right, 排法::先后, {}, wrong},
         800, 720, 740, 200, 0, 0, false, false},
    };
    // clang-format on
    eng::GameObject* layer = UI::单例().获取层级对象(UI层级::弹层);
    ASSERT_NE(layer, nullptr);
    auto* back = e().world().create("底", layer);
    back->rect().anchorMin = {0, 0};
    back->rect().anchorMax = {1, 1};
    back->rect().sizeDelta = {0, 0};
    back->addComponent<eng::Image>()->color = {0.06f, 0.12f, 0.18f, 1};
    std::vector<五线谱*> staves;
    for (const Case& c : cases) {
        staves.push_back(card(back, c.x, c.y));
        staves.back()->gameObject()->rect().sizeDelta = {c.w, c.h};
        staves.back()->设可长(c.mayGrow);
        staves.back()->显示(c.face);
    }
    e().frame();
    out->render(e());
    auto dir = std::filesystem::path(TINGLI_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(out->savePng(dir / "staff-systems.png", e().log()));

    const testsupport::StaffPicture picture{*out, kScale};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.name) + "\n" + staves[i]->文本());
        if (c.systems) {
            EXPECT_EQ(staves[i]->版().行数(), c.systems);
        }
        picture.expectDrawn(*staves[i]);  // each system's five lines, each note on its step
        const testsupport::StaffDrawing drawn = testsupport::staffDrawing(*staves[i]);
        EXPECT_TRUE(drawn.outside.empty()) << ::testing::PrintToString(drawn.outside);
        if (c.fullSize) {
            EXPECT_GE(drawn.smallestHead, 五线谱::最小间距 - 0.01f);
        } else {
            EXPECT_LT(drawn.smallestHead, 五线谱::最小间距);
        }
        std::vector<int> want = c.face.音;
        if (!c.face.玩家.empty()) want.insert(want.end(), c.face.玩家.begin(), c.face.玩家.end());
        EXPECT_EQ(drawn.notes, want);
        // The top edge stays (y up on the canvas); the card grows by no more than it may.
        const eng::Rect box = eng::canvasBounds(*staves[i]->gameObject());
        EXPECT_NEAR(box.y + box.h, 1080 - c.y, 0.5f);
        if (c.grows) {
            EXPECT_GT(box.h, c.h + 1);
            EXPECT_LE(box.h, c.h + c.mayGrow + 0.5f);
        } else {
            EXPECT_NEAR(box.h, c.h, 0.5f);
        }
    }
    EXPECT_EQ(staves[3]->版().号之于(0), 谱号::高音);
    EXPECT_EQ(staves[3]->版().号之于(1), 谱号::低音);
    // Shown again with fewer notes, a grown card is its own size again.
    staves[2]->显示({{60, 64}, 排法::同时, {}, {}});
    e().frame();
    out->render(e());  // lays the canvas out
    EXPECT_NEAR(eng::canvasBounds(*staves[2]->gameObject()).h, 220, 0.5f);
}
