// Scroll view: a viewport that clips a content child and moves it by dragging or the wheel.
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

    GameObject* contentObject() const;
    // Keeps the content inside the viewport (called by the layout pass).
    void clamp() const;

    bool handlesPointer(PointerEventType t) const override;
    void onPointer(PointerEventType t, PointerEventData& d) override;
    void read(const nlohmann::json& fields, ReadContext& ctx) override;

  private:
    void moveBy(Vec2 d) const;
};

}  // namespace eng
