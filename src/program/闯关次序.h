// The challenge run's order: pitch test from level 1, then rhythm test from level 1, then the
// home screen again. The tests save the record themselves after every pass.
#pragma once

#include "ui/闯关流程.h"

class 闯关次序 final : public 闯关流程 {
  public:
    // Warms what the run's first screen needs while the home screen is idle.
    void 预热();
    void 开始() override;
    void 音感测试完成(面板& 音感测试) override;
    void 节奏感测试完成(面板& 节奏感测试) override;
};
