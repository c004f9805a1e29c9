// The list of the exercises beyond the two tests ("更多练习" on the home screen): one button per
// exercise with the highest level open; a button opens its exercise at that level.
#pragma once

#include <string>

#include "ui/面板.h"

class 更多练习 : public 面板 {
  public:
    static constexpr const char* 模板 = "UI/练习/更多练习";
    更多练习() { 返回按钮 = "返回"; }
    void 初始化();
    // Each frame: the levels shown follow what an exercise opened above the list.
    void update() override { 初始化(); }
    void 点击(const std::string& 名称) override;
};
