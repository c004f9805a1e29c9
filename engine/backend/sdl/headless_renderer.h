// Screenshots for headless runs: renders the engine's world offscreen only when asked (so a
// headless run that takes none stays fast and never touches SDL), either at once or at the end
// of the frame in which it was requested (through the headless platform's onPresent hook).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/offscreen_renderer.h"

namespace eng {

class Engine;
class HeadlessPlatform;

class HeadlessRenderer {
  public:
    explicit HeadlessRenderer(int width = 1920, int height = 1080)
        : width_(width), height_(height) {}

    // Installs the end-of-frame hook on the platform (which must outlive nothing of this).
    void attach(HeadlessPlatform& platform);
    // The hook itself: takes the requested screenshots, or renders when every frame is drawn.
    void onPresent(Engine& engine);

    // Renders the world now and writes the PNG.
    bool screenshot(Engine& engine, const std::filesystem::path& file);
    // Writes the PNG at the end of the current frame.
    void requestScreenshot(std::filesystem::path file) { pending_.push_back(std::move(file)); }
    // Draws every frame (slow; for watching a run frame by frame).
    void setRenderEveryFrame(bool on) { everyFrame_ = on; }

    // The offscreen renderer, made on first use; null if SDL could not make it (logged).
    OffscreenRenderer* offscreen(Engine& engine);

  private:
    int width_, height_;
    bool everyFrame_ = false;
    bool failed_ = false;
    std::vector<std::filesystem::path> pending_;
    std::unique_ptr<OffscreenRenderer> offscreen_;
};

}  // namespace eng
