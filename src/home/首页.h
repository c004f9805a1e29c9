// The home screen: starts a challenge run, opens free play, the history, the weak spots and the
// settings (the gear at the bottom right), starts a practice round, opens the exercises' list, asks
// for a video to support the author (thanking on the notice once it has paid), and opens the
// join-group link (saying on the notice when none is set). "开发人员" does nothing.
#pragma once

#include "ui/面板.h"

class 首页 : public 面板 {
  public:
    void 初始化() {}
    void 点击(const std::string& 名称) override;
};
