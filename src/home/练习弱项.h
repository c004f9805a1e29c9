// The exercises' weak spots, from the answer log of all time: for each of the five exercises its
// answers and accuracy, the answers it confuses most (the right answer, what it was heard as, how
// often, and what share of that answer's questions), and a button starting a practice round
// drawn toward them. Opened from the weak-spots screen.
#pragma once

#include <string>

#include "services/弱项统计.h"
#include "services/练习题.h"
#include "ui/面板.h"

class 练习弱项 : public 面板 {
  public:
    static constexpr const char* 模板 = "UI/弱项分析/练习弱项";
    static constexpr int 列出混淆 = 3;  // confusions shown per exercise

    // Reads the log and shows it.
    void 初始化();
    void 点击(const std::string& 名称) override;
    void awake() override;
    const 弱项统计& 统计() const { return 统计_; }

    // One exercise's lines: its answers and accuracy; its most common confusions, one a line.
    static std::string 概要(const 练习统计& s);
    static std::string 混淆文字(练习种类 种类, const 练习统计& s);

  private:
    弱项统计 统计_;
};
