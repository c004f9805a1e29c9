// Scroll view: a viewport that clips a content child and moves it by dragging (mouse or touch:
// the content follows the pointer from where the drag began, and a drag let go while moving
// glides on, slowing down), by the wheel, or from code.
#pragma once

#include <string>

#include "engine/ui/pointer.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class GameObject;

class ScrollRect : public Cloneable<ScrollRect, UIBehaviour>, public PointerHandler {
  public:
    std::string content = "Content";  // name of the direct child that scrolls
    bool vertical = true;
    bool horizontal = false;
    float wheelStep = 80;
    bool inertia = true;              // a drag let go while moving glides on
    float decelerationRate = 0.135f;  // the share of a glide's speed left after one second

    ScrollRect() { wantUpdates(); }

    GameObject* contentObject() const;
    // Keeps the content inside the viewport (called by the layout pass).
    void clamp() const;

    // Vertical position from code, in the units of the view, after a layout pass: how far the
    // content's top is above the view's top (0 at the top) and the most that can be.
    float scrolledDown() const;
    float scrollRange() const;
    float viewHeight() const;
    // Moves the content to `down` (kept within 0 to scrollRange()), or by `by` units down.
    // Either stops a glide.
    void scrollDownTo(float down);
    void scrollDownBy(float by) { scrollDownTo(scrolledDown() + by); }
    // The glide's speed in canvas units per second (zero while still or dragged).
    Vec2 velocity() const { return dragging_ ? Vec2{} : velocity_; }

    // Measures a drag's speed frame by frame and moves a glide on, on the engine's clock.
    void update() override;

    bool handlesPointer(PointerEventType t) const override;
    void onPointer(PointerEventType t, PointerEventData& d) override;
    void read(const nlohmann::json& fields, ReadContext& ctx) override;

  private:
    void moveBy(Vec2 d) const;
    // How far the content's top is above the view's top, and the room it has to move.
    struct Extent {
        float over = 0, slack = 0;
    };
    Extent verticalExtent() const;

    Vec2 dragStart_;  // the content's position when the drag began
    Vec2 dragPress_;  // where the pointer was pressed
    bool dragging_ = false;
    Vec2 velocity_;  // while dragging the drag's speed, then the glide's
    Vec2 lastPos_;   // the content's position at the last frame of a drag
};

}  // namespace eng
