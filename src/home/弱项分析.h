// The weak-spots screen: from the answer log, the 25 keys coloured by how often each goes wrong
// (missed when played, picked when not), the most common confusions, accuracy by number of notes;
// the rhythm grid of 3 drums x 16 beats coloured the same way, accuracy per drum and on the
// on-beats against the rest; accuracy per week for both tests. Pointing at (or focusing) a key or
// a grid cell shows its figures. A filter picks the last 7 days, 30 days or all time; "弱项练习"
// starts a practice round on the weak spots; "练习弱项" opens the exercises' (练习弱项.h).
#pragma once

#include <optional>

#include <string>
#include <vector>

#include "services/弱项统计.h"
#include "ui/面板.h"

namespace eng {
class Button;
class Image;
class GameObject;
}  // namespace eng

class 弱项分析 : public 面板 {
  public:
    static constexpr const char* 模板 = "UI/弱项分析/弱项分析";

    // Reads the log for the whole time and shows it.
    void 初始化();
    void 点击(const std::string& 名称) override;
    void awake() override;
    void update() override;

    统计范围 范围() const { return 范围_; }
    const 弱项统计& 统计() const { return 统计_; }
    // The figures line of key k (1 to 25) and of a drum-and-beat item (0 to 47).
    std::string 琴键详情(int k) const;
    std::string 节拍详情(int 项) const;

  private:
    void 读(统计范围 r);
    void 建格子();
    void 上色();
    void 写文字();
    void 画周图();

    struct 格子 {
        eng::GameObject* 对象 = nullptr;
        eng::Image* 图 = nullptr;
        eng::Button* 按钮 = nullptr;
        bool 是琴键 = true;
        int 号 = 0;  // key 1-25 or item 0-47
    };
    std::vector<格子> 格子_;
    统计范围 范围_ = 统计范围::全部;
    弱项统计 统计_;
    eng::GameObject* 上次详情_ = nullptr;
    // While the log is being brought up to date: the writer's count of catch-ups ended when the
    // figures were read, and the template's empty-log text the notice stands in for.
    uint64_t 读时整理结束_ = 0;
    std::optional<std::string> 空白原文_;
};

// The colour of an item that went wrong in `错率` of its answers (0 green, 0.5 yellow, 1 red);
// grey for one never answered.
eng::Color 弱项颜色(const 项统计& s);
