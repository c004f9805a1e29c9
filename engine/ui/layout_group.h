// Vertical list: arranges the active children top to bottom with spacing and padding, each as
// wide as the list, and (optionally) grows the list to fit them.
#pragma once

#include "engine/ui/ui_behaviour.h"

namespace eng {

class GameObject;

class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, UIBehaviour> {
  public:
    float spacing = 0;
    float paddingTop = 0, paddingBottom = 0, paddingLeft = 0, paddingRight = 0;
    bool fitHeight = true;

    // Places the children; called by the layout pass before the children are placed.
    void arrange(GameObject& self) const;
    void read(const nlohmann::json& fields, ReadContext& ctx) override;
};

}  // namespace eng
