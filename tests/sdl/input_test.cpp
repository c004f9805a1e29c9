// SDL events into the engine: clicks and touches reach the control drawn under them in a
// letterboxed window, mouse copies of touches are ignored, keys give per-frame key state.
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/sdl_input.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "support/engine_fixture.h"

namespace {

// x and y are window pixels from the top left. `which` is 0 for a real mouse; SDL_TOUCH_MOUSEID
// marks the mouse events SDL makes up from touches.
SDL_Event mouseButton(bool down, int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives touch positions as fractions of the window from 0 to 1, not as pixels, hence the
// divisions by 1280 and 720 in the cases.
SDL_Event finger(uint32_t type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The scancode and the modifiers stay zero; tests that depend on them set them afterwards.
SDL_Event key(bool down, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The scene is one button that counts its clicks. Tests pass SDL events through feed(), or
// straight to a fresh SdlInput where only its own answers matter.
class Input : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* canvas = world().create("canvas");
        canvas->addComponent<eng::Canvas>();
        // A button around canvas point (300, 800): away from the centre, so a missing y flip
        // or a wrong letterbox offset misses it.
        auto* o = world().create("b", canvas);
        // The position counts from the canvas centre (960, 540), so this is (-660, 260).
        o->rect().anchoredPosition = {300 - 960, 800 - 540};
        o->rect().sizeDelta = {120, 80};
        o->addComponent<eng::Image>();
        o->addComponent<eng::Button>()->onClickEvent.add([this] { ++clicks; });
    }
    // Feeds the events as one frame's input on a window of w x h.
    void feed(const std::vector<SDL_Event>& events, int w, int h) {
        auto m = eng::CanvasMapping::fit(w, h);
        for (auto& ev : events)
            input.handle(ev, e(), m);
        // Flushed after the last event and before the frame, so that this frame sees all of them.
        // A press and release passed together fall into one frame and must still make a click.
        input.flush(e());
        e().frame();
    }
    // Kept between calls of feed(), so a key can go down in one frame and be released in a later
    // one.
    eng::SdlInput input;
    int clicks = 0;
};

// The button covers canvas y 760 to 840. Pixel y 533 is 720 - 187: flipped properly it lands near
// canvas y 280 and misses, but taken unflipped it would be about 800 and hit. At 800 x 800 the
// button is only about 33 pixels high, so leaving out the 175 pixel bar misses it as well.
TEST_F(Input, PressesReachTheControlUnderThemInAnyWindowShape) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<SDL_Event> events;
        int clicks;
    };
    // Canvas (300, 800) is window pixel (200, 186.7) at 1280 x 720, and (125, 291.7) at
    // 800 x 800 (scale 800/1920, bars of 175 above and below).
    const Case cases[] = {
        {"mouse click", 1280, 720, {mouseButton(true, 200, 187), mouseButton(false, 200, 187)}, 1},
        {"mouse click, letterboxed",
         800,
         800,
         {mouseButton(true, 125, 292), mouseButton(false, 125, 292)},
         1},
        {"mouse click where y is not flipped",
         1280,
         720,
         {mouseButton(true, 200, 533), mouseButton(false, 200, 533)},
         0},
        {"touch",
         1280,
         720,
         {finger(SDL_FINGERDOWN, 77, 200 / 1280.f, 187 / 720.f),
          finger(SDL_FINGERUP, 77, 200 / 1280.f, 187 / 720.f)},
         1},
        {"touch with SDL's mouse copies",
         1280,
         720,
         {finger(SDL_FINGERDOWN, 5, 200 / 1280.f, 187 / 720.f),
          mouseButton(true, 200, 187, SDL_TOUCH_MOUSEID),
          finger(SDL_FINGERUP, 5, 200 / 1280.f, 187 / 720.f),
          mouseButton(false, 200, 187, SDL_TOUCH_MOUSEID)},
         1},
        {"finger lifted that never went down",
         1280,
         720,
         {finger(SDL_FINGERUP, 9, 200 / 1280.f, 187 / 720.f)},
         0},
    };
    // The cases share one engine, button and input, so a press left over from one would show up in
    // the next. The touch with mouse copies must give one click, not two.
    for (const auto& c : cases) {
        clicks = 0;
        feed(c.events, c.w, c.h);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(Input, KeysGoDownOnceAndAreReleasedWhenTheWindowLosesFocus) {
    // Each feed() is one frame: the press, then an auto-repeat that keeps the key held without a
    // new press, then the loss of focus.
    feed({key(true, SDLK_a)}, 1280, 720);
    EXPECT_TRUE(e().keyboard().wentDown(SDLK_a));
    feed({key(true, SDLK_a, true)}, 1280, 720);  // auto-repeat
    EXPECT_FALSE(e().keyboard().wentDown(SDLK_a));
    EXPECT_TRUE(e().keyboard().held(SDLK_a));
    // No key-up is fed. SDL may deliver it to another window, so the loss of focus itself has to
    // release the key or it would stay held.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    feed({focus}, 1280, 720);
    EXPECT_TRUE(e().keyboard().wentUp(SDLK_a));
    EXPECT_FALSE(e().keyboard().held(SDLK_a));
}

TEST_F(Input, KeyEventsCarryThePhysicalKeyShiftAndRepeat) {
    // A French layout types 'w' on the key a US layout calls Z: the physical key is what counts.
    SDL_Event press = key(true, SDLK_w);
    press.key.keysym.scancode = SDL_SCANCODE_Z;
    SDL_Event again = key(true, SDLK_w, true);
    again.key.keysym.scancode = SDL_SCANCODE_Z;
    SDL_Event tab = key(true, SDLK_TAB);
    tab.key.keysym.scancode = SDL_SCANCODE_TAB;
    tab.key.keysym.mod = KMOD_LSHIFT;
    // All three go into one frame, so the list must keep them separate and in order, the repeat
    // included.
    feed({press, again, tab}, 1280, 720);
    const auto& ev = e().keyboard().events();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].scancode, eng::Scancode::Z);
    // The typed key is still reported as 'w' next to the physical Z.
    EXPECT_EQ(ev[0].key, SDLK_w);
    EXPECT_FALSE(ev[0].repeat);
    EXPECT_TRUE(ev[1].repeat) << "the auto-repeat is passed on, flagged";
    EXPECT_EQ(ev[2].scancode, eng::Scancode::Tab);
    EXPECT_TRUE(ev[2].shift);
    // Shift alone doesn't make a key press a command.
    EXPECT_FALSE(ev[2].command);
    EXPECT_FALSE(ev[0].shift);
    SDL_Event altReturn = key(true, SDLK_RETURN);
    altReturn.key.keysym.scancode = SDL_SCANCODE_RETURN;
    altReturn.key.keysym.mod = KMOD_LALT;
    feed({altReturn}, 1280, 720);
    // One event and not four: the list holds the latest frame's events only.
    ASSERT_EQ(e().keyboard().events().size(), 1u);
    EXPECT_TRUE(e().keyboard().events()[0].command) << "Alt+Return is a chord for the window";
}

TEST_F(Input, F11OrAltEnterAsksForTheFullScreenSwitchOnce) {
    struct Case {
        SDL_Keycode key;
        uint16_t mod;
        bool repeat;
        bool toggles;
    };
    // A repeated F11 must not count, or holding the key would switch back and forth. Return needs
    // Alt.
    for (const Case& c : {Case{SDLK_F11, 0, false, true}, Case{SDLK_RETURN, KMOD_LALT, false, true},
                          Case{SDLK_RETURN, 0, false, false}, Case{SDLK_F11, 0, true, false},
                          Case{SDLK_F10, 0, false, false}}) {
        // A new input for each case, so a request left from the one before can't be taken for this
        // one's.
        eng::SdlInput fresh;
        SDL_Event ev = key(true, c.key, c.repeat);
        ev.key.keysym.mod = c.mod;
        fresh.handle(ev, e(), eng::CanvasMapping::fit(1280, 720));
        // Taking the request also clears it, so the second call gives false. Neither flush() nor a
        // frame is needed first.
        EXPECT_EQ(fresh.takeFullScreenToggle(), c.toggles) << c.key << " mod " << c.mod;
        EXPECT_FALSE(fresh.takeFullScreenToggle());
    }
}

TEST_F(Input, ClosingTheWindowAsksToQuit) {
    // Both the quit event and the close button of the window have to set the request.
    for (uint32_t type : {uint32_t(SDL_QUIT), uint32_t(SDL_WINDOWEVENT)}) {
        eng::SdlInput fresh;
        SDL_Event ev{};
        ev.type = type;
        // SDL_Event is a union; for SDL_QUIT this field means nothing and the type alone decides.
        ev.window.event = SDL_WINDOWEVENT_CLOSE;
        fresh.handle(ev, e(), eng::CanvasMapping::fit(1280, 720));
        EXPECT_TRUE(fresh.quitRequested()) << type;
    }
}

}  // namespace
