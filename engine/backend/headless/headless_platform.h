// The headless platform: no window, a fixed screen size, and a record of every request so tests
// can see what the app asked for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace eng {

class HeadlessPlatform : public Platform {
  public:
    HeadlessPlatform(int width = 1920, int height = 1080) : width_(width), height_(height) {}

    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    void setResolution(int w, int h, bool full) override {
        width_ = w;
        height_ = h;
        full_ = full;
        ++resolutionRequests_;
    }
    bool fullScreen() const override { return full_; }
    void setTargetFrameRate(int fps) override { fps_ = fps; }
    int targetFrameRate() const override { return fps_; }
    void setMultiTouch(bool e) override { multiTouch_ = e; }
    bool multiTouch() const override { return multiTouch_; }
    void openURL(const std::string& url) override { openedUrls_.push_back(url); }
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

    // Straight into the keyboard's queue: there is no input path of a window here.
    bool sendKey(Engine& engine, KeyCode key, Scancode scancode, bool down) override;
    void present(Engine& e) override {
        if (onPresent) onPresent(e);
    }

    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    int resolutionRequests() const { return resolutionRequests_; }

    // Called after every frame (the offscreen renderer hooks in here for screenshots).
    std::function<void(Engine&)> onPresent;

  private:
    int width_, height_;
    bool full_ = false;
    int fps_ = -1;
    bool multiTouch_ = true;
    bool quit_ = false;
    int resolutionRequests_ = 0;
    std::vector<std::string> openedUrls_;
};

}  // namespace eng
