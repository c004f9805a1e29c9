// The start-up component of the start scene: on creation it brings up the audio players and the
// player record; just before its first frame it builds the panel manager and shows the home
// panel on the bottom layer.
#pragma once

#include "engine/scene/component.h"

class 初始化 : public eng::Cloneable<初始化> {
  public:
    void awake() override;
    void start() override;
};
