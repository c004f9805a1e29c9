// Keyboard state per frame: which keys went down or up during the current frame.
// Backends queue key events; the frame loop moves them into the frame's state.
#pragma once

#include <set>
#include <vector>

namespace eng {

using KeyCode = int;  // the backend's key codes (printable keys are their ASCII codes)

class Keyboard {
  public:
    void queueDown(KeyCode k) { queued_.push_back({k, true}); }
    void queueUp(KeyCode k) { queued_.push_back({k, false}); }

    void beginFrame() {
        down_.clear();
        up_.clear();
        for (auto& e : queued_) {
            if (e.down) {
                down_.insert(e.key);
                held_.insert(e.key);
            } else {
                up_.insert(e.key);
                held_.erase(e.key);
            }
        }
        queued_.clear();
    }

    bool wentDown(KeyCode k) const { return down_.count(k) != 0; }
    bool wentUp(KeyCode k) const { return up_.count(k) != 0; }
    bool held(KeyCode k) const { return held_.count(k) != 0; }

  private:
    struct Event {
        KeyCode key;
        bool down;
    };
    std::vector<Event> queued_;
    std::set<KeyCode> down_, up_, held_;
};

}  // namespace eng
