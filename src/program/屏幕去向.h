// Where the screens lead (see ui/导航.h): free play, the history, the weak spots and practice, the
// settings, a test tried in free play.
#pragma once

#include "ui/导航.h"

class 屏幕去向 final : public 导航 {
  public:
    void 打开自由体验() override;
    void 打开历史成绩() override;
    void 打开设置() override;
    void 打开弱项分析() override;
    void 开始弱项练习() override;
    void 打开练习弱项() override;
    void 开始练习弱项(练习种类 种类) override;
    void 打开更多练习() override;
    void 打开练习(练习种类 种类, int 关卡) override;
    面板* 体验(测试种类 测试, int 关卡) override;
};
