// Input translation (see sdl_input.h).
#include "engine/backend/sdl/sdl_input.h"

#include "engine/loop/engine.h"

namespace eng {

// Translates SDL events into the engine's pointer and keyboard queues, mapping window positions to
// the canvas. Mouse motion is held back: only the latest position is kept, and it is queued by a
// flush, which also runs before a left button or wheel event so that the order holds. A trailing
// move waits for the next flush. Fingers have small ids while they are down, and held keys are
// remembered so that losing the focus can release them.
int SdlInput::fingerId(SDL_FingerID finger, bool down) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!down) return -2;  // a finger we never saw go down
    int id = 0;
    std::set<int> used;
    for (auto& [f, i] : fingers_)
        used.insert(i);
    // The lowest free id is taken: with 0 and 2 in use, a new finger becomes 1.
    while (used.count(id))
        ++id;
    fingers_[finger] = id;
    return id;
}

void SdlInput::releaseKeys(Engine& engine) {
    // Keys released while another window had the focus never report; let them go now.
    for (auto [k, s] : held_)
        engine.keyboard().queueUp(k, s);
    // Emptied so that a second loss of focus does not release the same keys again.
    held_.clear();
}

void SdlInput::flush(Engine& engine) {
    if (move_) engine.pointer().queueMove(*move_);
    move_.reset();
}

void SdlInput::handle(const SDL_Event& e, Engine& engine, const CanvasMapping& window) {
    EventSystem& pointer = engine.pointer();
    auto at = [&](float x, float y) { return window.toCanvas(Vec2{x, y}); };
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseKeys(engine);
            // This replaces a motion still waiting, so the pointer's last place inside the window
            // is not sent after it has left.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) move_ = kAway;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                move_ = at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; their mouse copies would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // The waiting move goes first, so the press or release follows the motion that led to
            // it.
            flush(engine);
            Vec2 p = at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                pointer.queueDown(p);
            else
                pointer.queueUp(p);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            flush(engine);
            float steps = e.wheel.preciseY;
            // A flipped wheel reports the opposite sign; negating it gives both settings one
            // meaning, so -2 becomes 2.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps != 0)
                pointer.queueWheel(
                    at(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)),
                    steps);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Touches that SDL makes from the mouse are dropped, as the mouse events already cover
            // them.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            int id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            // Motion or lifting of an unknown finger ends here, so no release is queued without
            // its press.
            if (id < 0) break;
            // Finger positions are fractions of the window.
            Vec2 p = at(e.tfinger.x * window.outputWidth, e.tfinger.y * window.outputHeight);
            if (e.type == SDL_FINGERDOWN) {
                pointer.queueDown(p, id);
            } else if (e.type == SDL_FINGERUP) {
                pointer.queueUp(p, id);
                // The id becomes free only after the release has been queued under it.
                fingers_.erase(e.tfinger.fingerId);
            } else {
                pointer.queueMove(p, id);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& k = e.key.keysym;
            bool down = e.type == SDL_KEYDOWN;
            // SDL numbers physical keys by their USB usage, as the engine does.
            KeyEvent ke{k.sym,
                        static_cast<Scancode>(k.scancode),
                        down,
                        e.key.repeat != 0,
                        (k.mod & KMOD_SHIFT) != 0,
                        (k.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) != 0};
            // Repeats are left out, so holding F11 or Alt+Return asks for one switch. The key is
            // still queued for the engine below.
            if (down && !ke.repeat &&
                (k.sym == SDLK_F11 || (k.sym == SDLK_RETURN && (k.mod & KMOD_ALT))))
                toggleFullScreen_ = true;
            if (down)
                held_[k.sym] = ke.scancode;
            else
                held_.erase(k.sym);
            engine.keyboard().queue(ke);
            break;
        }
        default:
            break;
    }
}

}  // namespace eng
