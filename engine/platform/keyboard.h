// Keyboard input per frame: the key events of the current frame in the order they happened, and
// which keys went down, went up or are held. Backends queue key events; the frame loop moves
// them into the frame's state.
#pragma once

#include <set>
#include <vector>

#include "engine/platform/scancode.h"

namespace eng {

using KeyCode = int;  // the backend's key codes (printable keys are their ASCII codes)

// One press or release. `scancode` is the physical key (Unknown when the sender did not say);
// `repeat` marks a held key's auto-repeat, also when the backend did not flag it (a second press
// of a key that is already down); `shift` whether a Shift key was held, `command` whether an
// Alt, Ctrl or GUI key was (such chords belong to the window and the system, as Alt+Return).
struct KeyEvent {
    KeyCode key = 0;
    Scancode scancode = Scancode::Unknown;
    bool down = true;
    bool repeat = false;
    bool shift = false;
    bool command = false;
};

class Keyboard {
  public:
    void queue(KeyEvent e) { queued_.push_back(e); }
    void queueDown(KeyCode k, Scancode s = Scancode::Unknown, bool repeat = false) {
        queue({k, s, true, repeat, false, false});
    }
    void queueUp(KeyCode k, Scancode s = Scancode::Unknown) {
        queue({k, s, false, false, false, false});
    }

    void beginFrame() {
        down_.clear();
        up_.clear();
        events_.clear();
        for (KeyEvent e : queued_) {
            if (e.scancode >= Scancode::LeftCtrl && e.scancode <= Scancode::RightGui) {
                if (e.down)
                    modifiers_.insert(e.scancode);
                else
                    modifiers_.erase(e.scancode);
            }
            if (e.down) {
                if (held_.count(e.key)) e.repeat = true;
                if (!e.repeat) down_.insert(e.key);
                held_.insert(e.key);
            } else {
                up_.insert(e.key);
                held_.erase(e.key);
            }
            e.shift = e.shift || modifiers_.count(Scancode::LeftShift) ||
                      modifiers_.count(Scancode::RightShift);
            for (Scancode m : modifiers_)
                if (m != Scancode::LeftShift && m != Scancode::RightShift) e.command = true;
            events_.push_back(e);
        }
        queued_.clear();
    }

    // This frame's events, oldest first: a key pressed and released within one frame is both.
    const std::vector<KeyEvent>& events() const { return events_; }
    bool wentDown(KeyCode k) const { return down_.count(k) != 0; }
    bool wentUp(KeyCode k) const { return up_.count(k) != 0; }
    bool held(KeyCode k) const { return held_.count(k) != 0; }

  private:
    std::vector<KeyEvent> queued_, events_;
    std::set<KeyCode> down_, up_, held_;
    std::set<Scancode> modifiers_;  // held Ctrl, Shift, Alt and GUI keys
};

}  // namespace eng
