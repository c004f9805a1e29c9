// The window platform on SDL's dummy video driver: frames run through it, and a screenshot
// reads back what the window's renderer drew. The font lookup finds an installed CJK family.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/font_lookup.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "render_fixture.h"

namespace {

TEST(Window, RunsFramesAndTakesScreenshotsOfWhatItDraws) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    auto platform = eng::SdlPlatform::create({}, &error);
    ASSERT_NE(platform, nullptr) << error;
    eng::SdlPlatform* window = platform.get();
    auto dir = testsupport::makeTempDir("window");
    eng::EngineConfig c;
    c.platform = std::move(platform);
    c.quietLog = true;
    eng::Engine engine(std::move(c));
    auto* canvas = engine.world().create("canvas");
    canvas->addComponent<eng::Canvas>();
    auto* o = engine.world().create("bg", canvas);
    o->rect().sizeDelta = {1920, 1080};
    o->addComponent<eng::Image>()->color = {0, 1, 0, 1};
    engine.runFrames(2);
    EXPECT_FALSE(engine.platform().quitRequested());
    EXPECT_GT(engine.platform().screenWidth(), 0);

    ASSERT_TRUE(window->screenshot(engine, dir / "window.png"));
    eng::SurfacePtr shot(IMG_Load((dir / "window.png").string().c_str()));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    eng::SurfacePtr argb(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_Color px;
    SDL_GetRGBA(static_cast<uint32_t*>(argb->pixels)[360 * argb->pitch / 4 + 640], argb->format,
                &px.r, &px.g, &px.b, &px.a);
    EXPECT_TRUE(sdltest::near(px, 0, 255, 0)) << sdltest::str(px);

    window->requestScreenshot(dir / "frame.png");
    engine.frame();
    EXPECT_TRUE(std::filesystem::exists(dir / "frame.png"));
    std::filesystem::remove_all(dir);
}

TEST(FontLookup, FindsAnInstalledFamilyAndOnlyTheFamilyAskedFor) {
    auto face = eng::findFont(eng::uiFontFamilies(), false);
    ASSERT_TRUE(face.has_value()) << eng::missingFontMessage();
    EXPECT_TRUE(std::filesystem::exists(face->file));
    // fontconfig substitutes some font for any name; that must not count as found.
    EXPECT_FALSE(eng::findFont({"No Such Family Qzx"}, false).has_value());
    EXPECT_NE(eng::missingFontMessage().find("fonts-noto-cjk"), std::string::npos);
}

}  // namespace
