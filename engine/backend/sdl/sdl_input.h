// SDL input events into the engine: mouse and touch become pointer events in canvas coordinates
// (through the window's letterboxed fit), the wheel scrolls, keys go to the keyboard state.
// Mouse motion is merged to one move per frame; touches get small pointer ids from 0 up.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "engine/backend/sdl/canvas_mapping.h"
#include "engine/platform/scancode.h"

namespace eng {

class Engine;

class SdlInput {
  public:
    // Handles one event; `window` maps window coordinates (SDL's mouse units) to the canvas.
    void handle(const SDL_Event& e, Engine& engine, const CanvasMapping& window);
    // Queues the merged mouse move; call after the frame's last event.
    void flush(Engine& engine);

    bool quitRequested() const { return quit_; }
    // Whether F11 or Alt+Enter was pressed since the last call (the full-screen switch).
    bool takeFullScreenToggle() { return std::exchange(toggleFullScreen_, false); }

    // Where a pointer that left the window is moved to, so nothing stays hovered.
    static constexpr Vec2 kAway{-100000, -100000};

  private:
    int fingerId(SDL_FingerID finger, bool down);
    void releaseKeys(Engine& engine);

    std::optional<Vec2> move_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_Keycode, Scancode> held_;
    bool quit_ = false;
    bool toggleFullScreen_ = false;
};

}  // namespace eng
