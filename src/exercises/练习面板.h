// The screen of the exercises beyond the two tests: intervals, chords, scales and scale degrees
// are answered by picking names ("UI/练习/练习"), melodic dictation on the 25-key keyboard
// ("UI/练习/听写"). A level is a round of five questions, each played on a beat clock; a verdict
// shows and plays the right answer again; four right of five pass the level and open the next
// (kept in the preferences, 练习进度). Not part of a challenge run: no points, no video, nothing
// in the save file. It stands on the test screens' base (测试面板) for the replays, the result
// buttons and the marks; its own steps after a verdict (the answer again, the next question) take
// the buttons.
// How an answer is entered:
//   one pick       intervals, scales, scale degrees of one note: the picked name
//   two groups     chords at the levels with inversions: a quality and an inversion
//   in order       scale degrees of two or three notes, dictation: one pick per note, "退格"
//                  (Backspace) takes the last back; each note is judged in its place
//   练习面板.cpp       set-up, entering and judging an answer, the round
//   练习面板_播放.cpp  the sounds on the beat clock, the computer keys
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/scene/rect_transform.h"
#include "services/弱项练习.h"
#include "services/练习题.h"
#include "services/预载.h"
#include "ui/测试面板.h"

class 练习面板 : public 测试面板 {
  public:
    static constexpr int 每轮题数 = 5;
    static constexpr int 过关题数 = 4;
    static constexpr int 选项键数 = 16;

    练习面板();
    void awake() override;
    // The template the exercise is shown with.
    static const char* 模板之于(练习种类 种类);
    // Opens exercise `种类` at `关卡` (clamped to the levels open), a fresh round.
    void 开始(练习种类 种类, int 关卡);
    // A practice round on the weak spots: the questions at `关卡` drawn toward `权重`'s heavy
    // answer items, the answers logged as practice; it opens no level. The level arrows leave it.
    void 开始练习(练习种类 种类, int 关卡, const 弱项练习::练习权重& 权重);
    bool 练习轮() const { return 练习权重_.has_value(); }

    // Names: number keys 1 to 9, 0, -, = and Q W E R pick the first sixteen, A S D F the
    // inversions; dictation: the piano keys (琴键键位). Backspace "退格", Space button 1, Return
    // button 2.
    bool 按键(const eng::KeyEvent& 键) override;

    练习种类 种类() const { return 种类_; }
    const 练习::题目& 题() const { return 题_; }
    int 第几题() const { return 第几题_; }  // 1 to 5 in the round
    int 答对数() const { return 答对_; }
    bool 按序() const;  // the answer is entered note by note
    // What the player has entered, as 练习::题目::答案 holds the right answer.
    std::vector<int> 已选项() const;
    // The verdict's notes for a staff: the right answer and the player's (练习::谱面之于).
    练习::谱面 判定谱面() const { return 练习::谱面之于(题_, 已选项()); }
    // The key of an answer item ("选3", "转1"; dictation "1" to "25"), the item of a key (-1
    // when none).
    std::string 键之于(int 项) const;
    int 项之于(const std::string& 键) const;

    static 所需资源 所需();
    static std::string 音色路径(int midi);

  private:
    int 级() const override { return 关卡_; }
    void 设置(int 关卡, bool 复用) override;
    void 播放关卡() override;
    std::vector<键判定> 判定表() const override;
    void 点键(const std::string& 名称) override;  // answer keys, 退格, level arrows
    int 已得分() const override { return 答对_; }
    void 记下通过() override {}
    void 测试完成(bool 通过) override;
    void 看广告后(std::function<void()> 奖励) override;
    void 判定后(const 答卷& 答) override;
    作答 作答之于(const 答卷& 答) const override;
    bool 判定后按下(int 按钮) override;

    void 摆选项();
    void 显示进度();
    void 摆谱();  // where the verdict's staff goes on this question's screen
    void 显示作答(bool 判过);
    void 换关(int 关卡);
    void 开轮(练习种类 种类, int 关卡);  // the round's first question
    void 下一题();
    void 退格();
    void 奏答案();
    eng::Routine 奏(std::vector<std::vector<int>> 步, double 拍长, int 前奏, bool 作答前);
    double 拍长() const;

    练习种类 种类_ = 练习种类::音程;
    int 关卡_ = 1;
    练习::题目 题_;
    std::vector<int> 序列_;  // the answer entered note by note
    int 第几题_ = 1;
    int 答对_ = 0;
    bool 轮完_ = false;                           // the round's last verdict is shown
    std::optional<eng::RectTransform> 谱原位_;    // the staff's place in the template
    std::optional<弱项练习::练习权重> 练习权重_;  // a practice round's
};
