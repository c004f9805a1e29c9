// The challenge run's order: pitch test from level 1, then rhythm test from level 1, then the
// home screen again. It owns the run's saves: the record is written after every recorded pass
// and when the run ends (a pitch failure alone writes nothing: the run goes on). A run left
// mid-way writes nothing more: the record goes back to what the save file holds, as after a
// closed window and a new start.
#pragma once

#include "ui/闯关流程.h"

class 闯关次序 final : public 闯关流程 {
  public:
    // Warms what the run's first screen needs while the home screen is idle.
    void 预热();
    void 开始() override;
    void 通过已记下() override;
    void 音感测试完成(面板& 音感测试, bool 通过) override;
    void 节奏感测试完成(面板& 节奏感测试, bool 通过) override;
    void 中途结束(面板& 测试) override;
};
