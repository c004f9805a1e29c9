// The pitch test as a player sees it, drawn offscreen: the keyboard while answering (picked keys
// in the picked look, the others plain) and after judging (wrong keys in the wrong look, a mark on
// every played or picked key, visible below the black keys). The screenshots are kept in the
// build folder under "screenshots/".
#include <cstdlib>
#include <filesystem>

#include "engine/backend/sdl/offscreen_renderer.h"
#include "engine/loop/click.h"
#include "pitch_fixture.h"

namespace {

struct Rgb {
    int r, g, b;
};

bool near(SDL_Color c, Rgb want, int tolerance = 24) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

std::string str(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

bool isBlack(int k) {
    for (int b : {2, 4, 6, 9, 11, 14, 16, 18, 21, 23})
        if (k == b) return true;
    return false;
}

// Fill colours of the key looks and marks, as the pictures draw them.
constexpr Rgb kWhite{0xF7, 0xF4, 0xEC}, kWhitePicked{0xFF, 0xD3, 0x6B},
    kWhiteWrong{0xF4, 0xA3, 0xA3};
constexpr Rgb kBlack{0x2E, 0x3E, 0x4A}, kBlackPicked{0xE0, 0xA4, 0x00},
    kBlackWrong{0xB3, 0x26, 0x26};
constexpr Rgb kRight{0x2E, 0x9E, 0x5B}, kWrong{0xC8, 0x37, 0x2D}, kPaper{0xFF, 0xFF, 0xFF};

}  // namespace

class PitchScreens : public PitchTest {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        PitchTest::SetUp();
        std::string error;
        out = eng::OffscreenRenderer::create(1920, 1080, &error);
        ASSERT_NE(out, nullptr) << error;
    }
    void TearDown() override {
        out.reset();
        PitchTest::TearDown();
    }
    // Draws the screen with the pointer moved off the keys, so no key shows its hover tint.
    void shoot(const std::string& name) {
        e().pointer().queueMove({960, 1000});
        e().frame();
        out->render(e());
        auto dir = std::filesystem::path(TINGLI_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(out->savePng(dir / name, e().log()));
    }
    // The pixel at canvas point p (y up).
    SDL_Color at(eng::Vec2 p) const {
        return out->pixel(static_cast<int>(p.x), static_cast<int>(1080 - p.y));
    }
    // A point on the key's face clear of black keys, the picked dot and the marks.
    SDL_Color face(int k) {
        auto c = *eng::canvasCenter(e(), *key(k));
        float h = key(k)->rect().sizeDelta.y;
        return at({c.x, c.y + h / 2 - (isBlack(k) ? 0.3f : 0.655f) * h});
    }
    // A point inside the mark's disc, off its glyph: 50 above the key's bottom, 40 into the mark.
    SDL_Color mark(int k) {
        auto c = *eng::canvasCenter(e(), *key(k));
        float h = key(k)->rect().sizeDelta.y;
        return at({c.x - 25, c.y - h / 2 + 50 + 40});
    }
    // A point on the mark's ring, left of its centre.
    SDL_Color ring(int k) {
        auto c = *eng::canvasCenter(e(), *key(k));
        float h = key(k)->rect().sizeDelta.y;
        return at({c.x - 35, c.y - h / 2 + 50 + 40});
    }
    std::unique_ptr<eng::OffscreenRenderer> out;
};

TEST_F(PitchScreens, KeyboardWhileAnsweringAndAfterJudging) {
    click(homeButton("闯关模式"));
    pitch()->初始化(3, 0, 0);
    listen();
    std::vector<int> notes = pitch()->当前关卡音色;
    // Pick two of the three notes, plus one key that was not played (black if possible).
    int extra = 0;
    for (int k : {2, 4, 6, 9, 11, 14, 16, 18, 21, 23, 1, 3})
        if (!extra && std::find(notes.begin(), notes.end(), k) == notes.end()) extra = k;
    pick(notes[0]);
    pick(notes[1]);
    pick(extra);
    shoot("pitch-answering.png");
    auto picked = [&](int k) { return k == notes[0] || k == notes[1] || k == extra; };
    for (int k = 1; k <= 25; ++k) {
        Rgb want =
            isBlack(k) ? (picked(k) ? kBlackPicked : kBlack) : (picked(k) ? kWhitePicked : kWhite);
        EXPECT_TRUE(near(face(k), want)) << "key " << k << " drawn " << str(face(k));
    }

    click(named("提交"));
    for (int i = 0; i < 5; ++i)
        e().frame();  // the marks arrive in later frames
    shoot("pitch-judged.png");
    for (int k = 1; k <= 25; ++k) {
        bool played = std::find(notes.begin(), notes.end(), k) != notes.end();
        SCOPED_TRACE("key " + std::to_string(k));
        if (k == extra) {  // picked where nothing sounded: red, the wrong mark
            EXPECT_TRUE(near(face(k), isBlack(k) ? kBlackWrong : kWhiteWrong)) << str(face(k));
            EXPECT_TRUE(near(mark(k), kWrong)) << str(mark(k));
        } else if (k == notes[2]) {  // sounded, not picked: at rest, a ring in the right colour
            EXPECT_TRUE(near(face(k), isBlack(k) ? kBlack : kWhite)) << str(face(k));
            EXPECT_TRUE(near(mark(k), kPaper)) << str(mark(k));
            EXPECT_TRUE(near(ring(k), kRight)) << str(ring(k));
        } else if (played) {
            EXPECT_TRUE(near(face(k), isBlack(k) ? kBlackPicked : kWhitePicked)) << str(face(k));
            EXPECT_TRUE(near(mark(k), kRight)) << str(mark(k));
        } else {
            EXPECT_TRUE(near(face(k), isBlack(k) ? kBlack : kWhite)) << str(face(k));
        }
    }
}
