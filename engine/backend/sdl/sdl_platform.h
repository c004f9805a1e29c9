// The platform for the real program: an SDL window with its renderer, input from SDL events,
// frames paced by vsync and a sleep-based cap, links opened with SDL_OpenURL.
//
//   auto platform = eng::SdlPlatform::create({}, &error);   // null: see `error`
//   eng::SdlPlatform* window = platform.get();
//   config.platform = std::move(platform);                   // the engine owns it from here
//   ... window->screenshot(engine, "home.png");
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/frame_pacer.h"
#include "engine/backend/sdl/renderer.h"
#include "engine/backend/sdl/sdl_handles.h"
#include "engine/backend/sdl/sdl_input.h"
#include "engine/backend/sdl/sdl_library.h"
#include "engine/backend/sdl/shown_frame.h"
#include "engine/platform/platform.h"

namespace eng {

struct SdlWindowOptions {
    int width = 1280, height = 720;
    bool fullScreen = false;
    std::string title;  // the window's caption, given by the program
    bool vsync = true;
};

class SdlPlatform : public Platform {
  public:
    static std::unique_ptr<SdlPlatform> create(const SdlWindowOptions& options = {},
                                               std::string* error = nullptr);
    ~SdlPlatform() override;

    int screenWidth() const override;
    int screenHeight() const override;
    void setResolution(int width, int height, bool fullScreen) override;
    bool fullScreen() const override;
    void setTargetFrameRate(int fps) override { fps_ = fps; }
    int targetFrameRate() const override { return fps_; }
    void setMultiTouch(bool enabled) override { multiTouch_ = enabled; }
    bool multiTouch() const override { return multiTouch_; }
    void openURL(const std::string& url) override;
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_ || input_.quitRequested(); }

    // Puts a key event on SDL's queue, so it is read with the window's own events.
    bool sendKey(Engine& engine, KeyCode key, Scancode scancode, bool down) override;
    void pollInput(Engine& engine) override;
    // Draws the world, takes requested screenshots, shows the frame and waits for the next. A
    // frame that would show exactly what the window shows already is not drawn again, and after
    // such a frame without input the program sleeps until an event comes or the engine's next
    // frame is due (at most kLongestIdle), instead of running at the frame rate.
    void present(Engine& engine) override;

    // The longest sleep between frames at rest: what no event wakes (a signal, a consent answer
    // from another thread) is seen this late at most.
    static constexpr double kLongestIdle = 0.25;

    // Draws the world now and writes the PNG (read back before presenting).
    bool screenshot(Engine& engine, const std::filesystem::path& file);
    // Writes the PNG of the frame being finished, in this frame's present.
    void requestScreenshot(std::filesystem::path file) { pending_.push_back(std::move(file)); }

    // The window's size in its own coordinates mapped onto the canvas (what input uses).
    CanvasMapping windowMapping() const;
    SDL_Window* window() const { return window_.get(); }
    Renderer& renderer() { return *renderer_; }
    bool vsync() const { return vsync_; }

  private:
    SdlPlatform() = default;
    void draw(Engine& engine);

    std::unique_ptr<SdlLibrary> library_;  // destroyed last
    WindowPtr window_;
    SdlRendererPtr sdl_;
    std::unique_ptr<Renderer> renderer_;
    SdlInput input_;
    FramePacer pacer_;
    ShownFrame shown_;
    std::vector<std::filesystem::path> pending_;
    int fps_ = -1;
    bool inputSeen_ = false;   // events came in this frame
    uint64_t frameStart_ = 0;  // performance counter at the frame's input
    bool multiTouch_ = true;
    bool quit_ = false;
    bool vsync_ = false;
};

}  // namespace eng
