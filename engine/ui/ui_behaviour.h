// The UI family's common base, the canvas, and graphics (what draws and what takes raycasts).
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace eng {

// Base of every UI control; a panel indexes all components derived from it.
class UIBehaviour : public Component {};

// Marks a top-level object as a canvas: its subtree is laid out on a reference-sized surface
// (1920 x 1080 by default) that backends scale to the window keeping its aspect.
class Canvas : public Cloneable<Canvas> {
  public:
    Vec2 referenceResolution{1920, 1080};
    void read(const nlohmann::json& fields, ReadContext& ctx) override;
};

class Graphic : public UIBehaviour {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

  protected:
    // Reads the fields every graphic has; the caller finishes the reader.
    void readGraphic(class FieldReader& r);
};

}  // namespace eng
