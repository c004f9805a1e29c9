// Keys a script sends: the engine's key names agree with SDL's own, and the window platform
// reads a sent key with its other events, so the full-screen switch and the keyboard state see
// it as they see a user's key.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/backend/sdl/sdl_platform.h"
#include "engine/loop/engine.h"
#include "engine/platform/key_names.h"

namespace {

std::string lowered(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(ScriptKeys, EveryNameMeansWhatSdlMeansByIt) {
    // SDL's keymap is set up with its video subsystem (the dummy driver here: a US layout).
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (const auto& k : eng::keyNames()) {
        std::string name(k.name);
        SCOPED_TRACE(name);
        EXPECT_NE(SDL_GetScancodeFromName(name.c_str()), SDL_SCANCODE_UNKNOWN)
            << "not a physical key's name";
        EXPECT_EQ(SDL_GetKeyFromName(name.c_str()), k.code);
        EXPECT_EQ(lowered(SDL_GetKeyName(k.code)), lowered(name)) << "SDL names the code so";
        EXPECT_EQ(SDL_GetKeyFromName(lowered(name).c_str()), k.code) << "SDL ignores case too";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ScriptKeys, TheWindowReadsASentKeyWithItsOwnEvents) {
    std::string error;
    auto platform = eng::SdlPlatform::create({}, &error);
    ASSERT_NE(platform, nullptr) << error;
    eng::SdlPlatform* window = platform.get();
    eng::EngineConfig c;
    c.platform = std::move(platform);
    c.quietLog = true;
    eng::Engine engine(std::move(c));
    engine.frame();
    const eng::KeyName F11 = *eng::keyNamed("F11"), Z = *eng::keyNamed("Z");
    const eng::KeyCode f11 = F11.code, z = Z.code;
    ASSERT_FALSE(window->fullScreen());

    ASSERT_TRUE(window->sendKey(engine, z, Z.scancode, true));
    EXPECT_FALSE(engine.keyboard().wentDown(z)) << "seen only at the next frame's input";
    engine.frame();
    EXPECT_TRUE(engine.keyboard().wentDown(z));
    ASSERT_EQ(engine.keyboard().events().size(), 1u);
    EXPECT_EQ(engine.keyboard().events()[0].scancode, eng::Scancode::Z) << "the physical key too";
    EXPECT_TRUE(engine.keyboard().held(z));
    ASSERT_TRUE(window->sendKey(engine, z, Z.scancode, false));
    engine.frame();
    EXPECT_TRUE(engine.keyboard().wentUp(z));
    EXPECT_FALSE(engine.keyboard().held(z));
    EXPECT_FALSE(window->fullScreen()) << "Z is no full-screen key";

    ASSERT_TRUE(window->sendKey(engine, f11, F11.scancode, true));
    engine.frame();
    EXPECT_TRUE(engine.keyboard().wentDown(f11));
    EXPECT_TRUE(window->fullScreen()) << "F11 went through the window's own key handling";
    ASSERT_TRUE(window->sendKey(engine, f11, F11.scancode, false));
    engine.frame();
    EXPECT_TRUE(engine.keyboard().wentUp(f11));
    EXPECT_TRUE(window->fullScreen()) << "the release switches nothing";
}

}  // namespace
