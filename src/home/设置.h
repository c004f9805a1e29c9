// The settings screen: the pitch test's timbre (a short note of it plays when one is chosen; where
// its keys are fetched first, the browser, its button shows how far the fetch has come), the
// master volume in tenths (heard at once), the pitch test's key labels, full screen and the
// language (shown at once), each kept in the preferences as soon as it changes; "关于" opens the
// credits. Escape or "返回" closes it.
#pragma once

#include "services/音色表.h"
#include "ui/面板.h"

class 设置 : public 面板 {
  public:
    static constexpr const char* 模板 = "UI/设置/设置";
    // The key a chosen timbre is heard on: A4.
    static constexpr int 试听键 = 17;

    设置() { wantUpdates(); }

    // Shows the values as the preferences hold them.
    void 初始化();
    void 点击(const std::string& 名称) override;
    void awake() override;
    // Follows a timbre's fetch: its progress on its button, the choice completed when it is there.
    void update() override;

  private:
    void 刷新();
    void 设文字(const std::string& 名称, const std::string& 文字);
    void 试听();
    void 换音色(int 序号);
    // The chosen timbre's keys are there: the others' let go, its preview note loaded and heard.
    void 音色到了(int 序号);

    音色表 试听音_;
    int 等待_ = -1;      // the timbre whose keys are being fetched, -1 when none
    int 失败音色_ = -1;  // the timbre whose last fetch failed (its button says so), -1 when none
};
