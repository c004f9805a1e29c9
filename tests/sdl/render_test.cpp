// Offscreen drawing of a scene: colours, pictures at their drawn size, letterbox bars, z-order,
// button tints, rotation, and the PNG written from the last frame.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/sdl_handles.h"
#include "engine/ui/selectable.h"
#include "render_fixture.h"

namespace {

using sdltest::near;
using sdltest::str;

// Adds nothing to the fixture but the suite name. Each test gets a new fixture object, so `out` is
// null at its start and render() has to run before at() or `out->pixel` reads anything.
class Render : public sdltest::RenderTest {};

// Pins the edges to within two pixels. The rectangle spans x 400 to 600 and y 250 to 350, and at
// 1920 x 1080 one canvas unit is one pixel, so each probe below lies just on one side of an edge.
TEST_F(Render, PlainImageFillsExactlyItsRectangle) {
    background(eng::Color::black());
    rect("red", {500, 300}, {200, 100}, {1, 0, 0, 1});
    render();
    // Inside, just inside the edges, and just outside them.
    EXPECT_TRUE(near(at(500, 300), 255, 0, 0)) << str(at(500, 300));
    // y is flipped on reading: canvas y 251 is pixel row 1080 - 251 = 829, the last row of the
    // rectangle, which covers rows 730 to 829.
    EXPECT_TRUE(near(at(401, 251), 255, 0, 0)) << str(at(401, 251));
    EXPECT_TRUE(near(at(598, 348), 255, 0, 0)) << str(at(598, 348));
    EXPECT_TRUE(near(at(398, 300), 0, 0, 0)) << str(at(398, 300));
    EXPECT_TRUE(near(at(602, 300), 0, 0, 0)) << str(at(602, 300));
    EXPECT_TRUE(near(at(500, 352), 0, 0, 0)) << str(at(500, 352));
    EXPECT_TRUE(near(at(500, 248), 0, 0, 0)) << str(at(500, 248));
}

TEST_F(Render, SvgIsRasterisedAtTheSizeItIsDrawn) {
    // A 10 x 10 picture, left half blue, right half green, drawn stretched over 400 x 200.
    asset("图片/半.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
          "<rect x='0' y='0' width='5' height='10' fill='#0000ff'/>"
          "<rect x='5' y='0' width='5' height='10' fill='#00ff00'/></svg>");
    background(eng::Color::black());
    // The white tint leaves the picture's own colours as they are. The area drawn is x 760 to 1160
    // and y 440 to 640, with the two halves meeting at x 960.
    auto* img = rect("svg", {960, 540}, {400, 200}, eng::Color::white());
    // The lookup leaves off the file's extension.
    img->sprite = e().assets().sprite("图片/半");
    ASSERT_NE(img->sprite, nullptr);
    render();
    // Sharp halves: a 10-pixel raster stretched 40 times would blur the edge over tens of pixels.
    EXPECT_TRUE(near(at(956, 540), 0, 0, 255, 8)) << str(at(956, 540));
    // Only 4 pixels from the seam on either side. One source pixel of a 10-pixel raster would
    // cover 40 output pixels here, so smoothing between two of them would mix the colours at both
    // probes.
    EXPECT_TRUE(near(at(964, 540), 0, 255, 0, 8)) << str(at(964, 540));
    EXPECT_TRUE(near(at(762, 442), 0, 0, 255, 8)) << str(at(762, 442));
    EXPECT_TRUE(near(at(1158, 638), 0, 255, 0, 8)) << str(at(1158, 638));
    // Nothing outside the drawn area.
    EXPECT_TRUE(near(at(757, 540), 0, 0, 0)) << str(at(757, 540));
    EXPECT_TRUE(near(at(1163, 540), 0, 0, 0)) << str(at(1163, 540));
    EXPECT_TRUE(near(at(960, 643), 0, 0, 0)) << str(at(960, 643));
}

TEST_F(Render, PreservedAspectFitsThePictureInsideTheRectangle) {
    asset("图片/方.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
          "<rect width='10' height='10' fill='#ffffff'/></svg>");
    background(eng::Color::black());
    // The square fits by the smaller ratio: min(400 / 10, 200 / 10) = 20, so it is drawn 200 x 200
    // and centred, over x 860 to 1060. Of the probes, 1055 is inside it, while 1065 is outside it
    // though still within the 400-wide rectangle.
    auto* img = rect("svg", {960, 540}, {400, 200}, eng::Color::white());
    img->sprite = e().assets().sprite("图片/方");
    img->preserveAspect = true;
    render();
    EXPECT_TRUE(near(at(960 + 95, 540), 255, 255, 255)) << str(at(1055, 540));
    EXPECT_TRUE(near(at(960 + 105, 540), 0, 0, 0)) << str(at(1065, 540));
}

TEST_F(Render, PngPictureIsDrawnAndTintedByItsColour) {
    eng::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    // All bits set is opaque white in ARGB8888, so the colour read back comes from the image's
    // tint alone: white times (0, 1, 1) is (0, 255, 255).
    SDL_FillRect(s.get(), nullptr, 0xFFFFFFFFu);
    auto file = scratchAssets / "图片" / "白.png";
    // IMG_SavePNG does not create directories, so the folder has to exist first.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(IMG_SavePNG(s.get(), file.string().c_str()), 0);
    background(eng::Color::black());
    auto* img = rect("png", {960, 540}, {200, 200}, {0, 1, 1, 1});
    img->sprite = e().assets().sprite("图片/白");
    ASSERT_NE(img->sprite, nullptr);
    render();
    EXPECT_TRUE(near(at(960, 540), 0, 255, 255)) << str(at(960, 540));
    EXPECT_TRUE(near(at(960, 700), 0, 0, 0)) << str(at(960, 700));
}

TEST_F(Render, UnreadablePictureDrawsNothingAndIsReportedOnce) {
    asset("图片/坏.svg", "this is not a picture");
    background(eng::Color::black());
    auto* img = rect("bad", {960, 540}, {200, 200}, eng::Color::white());
    img->sprite = e().assets().sprite("图片/坏");
    // A sprite is returned even though its file holds no picture; the failure shows up only when
    // it is drawn.
    ASSERT_NE(img->sprite, nullptr);
    render();
    // The second frame meets the same bad picture again, which is what makes the count of 1 below
    // prove that the message is not repeated.
    render();
    EXPECT_TRUE(near(at(960, 540), 0, 0, 0)) << str(at(960, 540));
    EXPECT_EQ(logCount("cannot draw the picture"), 1);
}

TEST_F(Render, NonSixteenByNineOutputIsLetterboxed) {
    background(eng::Color::white());
    rect("corner", {50, 1030}, {100, 100}, {1, 0, 0, 1});  // the canvas's top-left corner
    // The canvas is 1080 * 800 / 1920 = 450 pixels high, leaving (800 - 450) / 2 = 175 for each
    // bar. The red square shrinks to about 41.7 pixels a side, so it ends near y 216.7: (20, 195)
    // is red and (20, 240) is already background.
    render(800, 800);  // scale 800/1920: the canvas spans y 175 to 625
    struct Case {
        int x, y;
        int r, g, b;
    };
    // Output pixels with y down, read straight from `out`, because at() assumes a 1920 x 1080
    // output.
    const Case cases[] = {
        {400, 100, 0, 0, 0},       {400, 173, 0, 0, 0},      {400, 177, 255, 255, 255},
        {400, 623, 255, 255, 255}, {400, 627, 0, 0, 0},      {400, 790, 0, 0, 0},
        {20, 195, 255, 0, 0},      {20, 240, 255, 255, 255},
    };
    for (const auto& c : cases) {
        SDL_Color p = out->pixel(c.x, c.y);
        EXPECT_TRUE(near(p, c.r, c.g, c.b)) << c.x << "," << c.y << " is " << str(p);
    }
}

TEST_F(Render, LaterSiblingsCoverEarlierOnesAndTheirChildren) {
    background(eng::Color::black());
    auto* a = rect("a", {960, 540}, {400, 400}, {1, 0, 0, 1});
    // Under a parent the position counts from the parent's centre, so {0, 0} puts all three
    // squares on one centre. Their half-widths are 200, 100 and 50, and the probes at 0, 75 and
    // 150 each hit a different top layer.
    rect("a child", {0, 0}, {200, 200}, {0, 0, 1, 1}, a->gameObject());
    rect("b", {960, 540}, {100, 100}, {0, 1, 0, 1});
    render();
    EXPECT_TRUE(near(at(960, 540), 0, 255, 0)) << str(at(960, 540));
    EXPECT_TRUE(near(at(960 + 75, 540), 0, 0, 255)) << str(at(1035, 540));
    EXPECT_TRUE(near(at(960 + 150, 540), 255, 0, 0)) << str(at(1110, 540));
}

TEST_F(Render, ButtonsAreTintedByTheirState) {
    background(eng::Color::black());
    auto* normal = rect("normal", {500, 540}, {200, 200}, eng::Color::white());
    normal->gameObject()->addComponent<eng::Button>();
    auto* off = rect("off", {1400, 540}, {200, 200}, eng::Color::white());
    auto* b = off->gameObject()->addComponent<eng::Button>();
    b->interactable = false;
    render();
    EXPECT_TRUE(near(at(500, 540), 255, 255, 255)) << str(at(500, 540));
    // Not interactable: the disabled tint (0.78 grey at half alpha) over black.
    int grey = static_cast<int>(std::lround(b->disabledColor.r * b->disabledColor.a * 255));
    // With those values 0.78 * 0.5 * 255 = 99.45, rounded to 99; the black beneath adds nothing.
    // The one value serves for three channels, so the disabled colour must stay a neutral grey.
    EXPECT_TRUE(near(at(1400, 540), grey, grey, grey)) << str(at(1400, 540));
}

TEST_F(Render, RotationTurnsCounterClockwise) {
    background(eng::Color::black());
    auto* bar = rect("bar", {960, 540}, {400, 40}, {1, 1, 1, 1});
    bar->gameObject()->rect().rotation = 45;
    render();
    // (100, 100) from the centre is about 141 units along the turned bar, within its half-length
    // of 200. A clockwise turn would light the (100, -100) probe instead.
    EXPECT_TRUE(near(at(960 + 100, 540 + 100), 255, 255, 255)) << str(at(1060, 640));
    EXPECT_TRUE(near(at(960 - 100, 540 - 100), 255, 255, 255)) << str(at(860, 440));
    EXPECT_TRUE(near(at(960 + 100, 540 - 100), 0, 0, 0)) << str(at(1060, 440));
    // The unturned bar would cover this point, as 190 is less than 200, so black here shows that
    // the bar really left the horizontal.
    EXPECT_TRUE(near(at(960 + 190, 540), 0, 0, 0)) << str(at(1150, 540));
}

TEST_F(Render, SavedPngHoldsTheLastFrame) {
    background({0.2f, 0.4f, 0.6f, 1});
    auto& r = render(320, 180);
    auto file = dataDir / "shots" / "frame.png";
    ASSERT_TRUE(r.savePng(file, e().log()));
    eng::SurfacePtr back(IMG_Load(file.string().c_str()));
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_EQ(back->w, 320);
    EXPECT_EQ(back->h, 180);
    eng::SurfacePtr argb(SDL_ConvertSurfaceFormat(back.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    // `pitch` is in bytes and a pixel takes 4, so 90 * pitch / 4 is the start of row 90, and 160
    // more is the centre of the 320 x 180 frame. Converting to ARGB8888 first is what makes 32-bit
    // indexing valid, whatever format the PNG loaded as.
    uint32_t v = static_cast<uint32_t*>(argb->pixels)[90 * argb->pitch / 4 + 160];
    SDL_Color c;
    SDL_GetRGBA(v, argb->format, &c.r, &c.g, &c.b, &c.a);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    EXPECT_TRUE(near(c, 51, 102, 153)) << str(c);
}

TEST_F(Render, SavingToAnUnwritablePlaceFailsWithALogLine) {
    auto& r = render(32, 18);
    // Ordinary files and directories cannot be created under /proc, so the write fails whatever
    // rights the test runs with.
    EXPECT_FALSE(r.savePng("/proc/no/such/place.png", e().log()));
    EXPECT_EQ(logCount("cannot write the screenshot"), 1);
}

}  // namespace
