// Image control: draws a picture (or a plain colour when it has none), tinted by its colour.
#pragma once

#include <memory>

#include "engine/assets/asset_types.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class Image : public Cloneable<Image, Graphic> {
  public:
    std::shared_ptr<const Sprite> sprite;
    bool preserveAspect = false;

    void read(const nlohmann::json& fields, ReadContext& ctx) override;
};

}  // namespace eng
