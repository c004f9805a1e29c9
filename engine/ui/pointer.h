// Pointer events as the UI receives them, and the interface of components that handle them.
#pragma once

#include "engine/core/math.h"

namespace eng {

class GameObject;

enum class PointerEventType { Enter, Exit, Down, Up, Click, BeginDrag, Drag, EndDrag, Scroll };

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;                 // canvas units, y up
    Vec2 pressPosition;            // where the press began
    Vec2 delta;                    // movement since the last event
    float scroll = 0;              // wheel steps, positive away from the user
    GameObject* target = nullptr;  // the object hit by the raycast
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual bool handlesPointer(PointerEventType type) const = 0;
    virtual void onPointer(PointerEventType type, PointerEventData& data) = 0;
};

}  // namespace eng
