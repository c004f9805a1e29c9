// Screen and application control, as the app sees it; the headless and SDL backends provide it.
// The frame loop also asks the platform to feed input at the start of a frame and to present
// the frame at its end.
#pragma once

#include <string>

#include "engine/platform/keyboard.h"

namespace eng {

class Engine;

class Platform {
  public:
    virtual ~Platform() = default;

    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual void setResolution(int width, int height, bool fullScreen) = 0;
    virtual bool fullScreen() const = 0;
    virtual void setTargetFrameRate(int fps) = 0;
    virtual int targetFrameRate() const = 0;
    virtual void setMultiTouch(bool enabled) = 0;
    virtual bool multiTouch() const = 0;
    virtual void openURL(const std::string& url) = 0;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;

    // A key pressed or released as a user's would be (scripts use this): it takes the backend's
    // own input path and reaches the keyboard state at the next frame's input; false when the
    // backend could not send it.
    virtual bool sendKey(Engine& engine, KeyCode key, Scancode scancode, bool down) = 0;

    // Frame hooks: gather input before the frame, show it after.
    virtual void pollInput(Engine&) {}
    virtual void present(Engine&) {}
};

}  // namespace eng
