// Pointer input for the UI: the topmost raycast target under the pointer takes the press, a click
// fires on release over the control that took it, dragging a scroll view cancels the click.
// Mouse and touch events are queued by the backend (or a test) and handled at the frame's start.
#pragma once

#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/ui/pointer.h"

namespace eng {

class World;
class GameObject;
class Component;

class EventSystem {
  public:
    static constexpr int kMouse = -1;  // pointer id of the mouse; touches use their finger ids

    void queueDown(Vec2 canvasPos, int pointerId = kMouse) {
        queue_.push_back({Kind::Down, pointerId, canvasPos, 0});
    }
    void queueUp(Vec2 canvasPos, int pointerId = kMouse) {
        queue_.push_back({Kind::Up, pointerId, canvasPos, 0});
    }
    void queueMove(Vec2 canvasPos, int pointerId = kMouse) {
        queue_.push_back({Kind::Move, pointerId, canvasPos, 0});
    }
    void queueWheel(Vec2 canvasPos, float steps) {
        queue_.push_back({Kind::Wheel, kMouse, canvasPos, steps});
    }
    bool hasQueued() const { return !queue_.empty(); }

    // Handles the queued events. With multi-touch off only the first finger down counts.
    void process(World& world, bool multiTouch);

    // The object of the topmost raycast target at `pos` (after a layout pass), or null.
    static GameObject* raycast(World& world, Vec2 pos);

    static constexpr float kDragThreshold = 12;  // canvas units before a press becomes a drag

  private:
    enum class Kind { Down, Up, Move, Wheel };
    struct Event {
        Kind kind;
        int id;
        Vec2 pos;
        float steps;
    };
    struct Pointer {
        bool down = false;
        Vec2 pos, pressPos;
        Ref<GameObject> press, drag, hover;
        bool eligibleForClick = false;
        bool dragging = false;
    };
    void handle(World& world, const Event& e, bool multiTouch);

    std::vector<Event> queue_;
    std::map<int, Pointer> pointers_;
};

}  // namespace eng
