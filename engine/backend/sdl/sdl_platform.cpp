// The SDL window platform (see sdl_platform.h).
#include "engine/backend/sdl/sdl_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/backend/sdl/direct_rendering.h"
#include "engine/backend/sdl/screenshot.h"
#include "engine/loop/engine.h"

namespace eng {

std::unique_ptr<SdlPlatform> SdlPlatform::create(const SdlWindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot open the window: " + why;
        return nullptr;
    };
    std::unique_ptr<SdlPlatform> p(new SdlPlatform);
    p->library_ = std::make_unique<SdlLibrary>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!p->library_->ok()) return fail(p->library_->error());
    // SDL falls back to drivers that show nothing when there is no display; say so instead,
    // unless a driver was asked for by name (tests do).
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((!asked || !*asked) && (driver == "offscreen" || driver == "dummy" || driver == "evdev"))
        return fail("no display found (SDL chose its \"" + driver + "\" video driver)");
    // Hidden until its renderer is made.
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    p->window_.reset(SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, std::max(o.width, 1),
                                      std::max(o.height, 1), flags));
    if (!p->window_) return fail(SDL_GetError());
    SDL_SetWindowMinimumSize(p->window_.get(), 320, 180);
    uint32_t rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // Where GL would run on the CPU, SDL's own software renderer on a plain window surface draws
    // the same for far less; a renderer asked for by name (SDL_RENDER_DRIVER) is left alone.
    if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && glWouldRunOnTheCpu(p->window_.get()))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    else
        p->sdl_.reset(SDL_CreateRenderer(p->window_.get(), -1, rflags));
    if (!p->sdl_) p->sdl_.reset(SDL_CreateRenderer(p->window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!p->sdl_) return fail(SDL_GetError());
    SDL_ShowWindow(p->window_.get());
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(p->sdl_.get(), &info) == 0)
        p->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    p->renderer_ = std::make_unique<Renderer>(p->sdl_.get());
    return p;
}

SdlPlatform::~SdlPlatform() = default;

int SdlPlatform::screenWidth() const {
    SDL_DisplayMode m{};
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
    return SDL_GetDesktopDisplayMode(display, &m) == 0 ? m.w : 0;
}

int SdlPlatform::screenHeight() const {
    SDL_DisplayMode m{};
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
    return SDL_GetDesktopDisplayMode(display, &m) == 0 ? m.h : 0;
}

void SdlPlatform::setResolution(int width, int height, bool full) {
    SDL_Window* w = window_.get();
    if (full) {
        // Desktop full screen: no video mode switch; the canvas letterboxes into the display.
        SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(w, 0);
    if (width <= 0 || height <= 0) return;
    int sw = screenWidth(), sh = screenHeight();
    if (sw > 0 && sh > 0) {
        width = std::min(width, sw);
        height = std::min(height, sh);
    }
    SDL_SetWindowSize(w, width, height);
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool SdlPlatform::fullScreen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlPlatform::openURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0 && Engine::exists())
        Engine::current().log().error("cannot open " + url + ": " + SDL_GetError());
}

CanvasMapping SdlPlatform::windowMapping() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    return CanvasMapping::fit(w, h);
}

bool SdlPlatform::sendKey(Engine& engine, KeyCode key, Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = SDL_GetTicks();
    e.key.windowID = SDL_GetWindowID(window_.get());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // Both number physical keys by their USB usage.
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.mod = KMOD_NONE;
    int pushed = SDL_PushEvent(&e);
    if (pushed == 1) return true;
    engine.log().error(std::string("cannot send a key event: ") +
                       (pushed == 0 ? "an event filter dropped it" : SDL_GetError()));
    return false;
}

void SdlPlatform::pollInput(Engine& engine) {
    CanvasMapping m = windowMapping();
    SDL_Event e;
    inputSeen_ = false;
    frameStart_ = SDL_GetPerformanceCounter();  // the frame's clock was sampled just before
    while (SDL_PollEvent(&e)) {
        inputSeen_ = true;
        // Exposed, resized, shown again, or the renderer lost its textures: draw anew.
        if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
            e.type == SDL_RENDER_DEVICE_RESET)
            shown_.forget();
        input_.handle(e, engine, m);
    }
    input_.flush(engine);
    if (input_.takeFullScreenToggle()) setResolution(0, 0, !fullScreen());
}

void SdlPlatform::draw(Engine& engine) {
    renderer_->draw(buildDrawList(engine.world()), engine.log());
}

void SdlPlatform::present(Engine& engine) {
    auto items = buildDrawList(engine.world());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_.get(), &w, &h);
    const bool drawn = !pending_.empty() || !shown_.same(items, w, h);
    if (drawn) {
        renderer_->draw(items, engine.log());
        auto files = std::move(pending_);
        pending_.clear();
        for (auto& f : files)
            saveRendererPng(sdl_.get(), f, engine.log());
        SDL_RenderPresent(sdl_.get());
        shown_.remember(items, w, h);
    }
#ifdef __EMSCRIPTEN__
    // The browser calls each frame when it is due; any wait here would hold its only thread,
    // where the page's sound is made too, and the sound would stutter.
    return;
#endif
    // A window nobody can see needs few frames.
    bool hidden = SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN);
    if (drawn || inputSeen_ || quitRequested()) {
        pacer_.wait(hidden ? 10 : fps_);
        return;
    }
    // At rest: nothing changed on screen and nothing came in. Sleep until an event arrives or
    // the next frame is due, so that routines resume on time and nothing else costs a frame.
    // Something that wants the very next frame keeps the frame rate.
    const double now =
        engine.time() + static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) /
                            static_cast<double>(SDL_GetPerformanceFrequency());
    double left = std::min(engine.nextFrameDue() - now, kLongestIdle);
    if (left <= 0) {
        pacer_.wait(hidden ? 10 : fps_);
        return;
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left * 1000)));
}

bool SdlPlatform::screenshot(Engine& engine, const std::filesystem::path& file) {
    draw(engine);
    return saveRendererPng(sdl_.get(), file, engine.log());
}

}  // namespace eng
