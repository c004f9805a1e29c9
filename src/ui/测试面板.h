// The base of the test screens (the pitch and rhythm tests, and every exercise built like them).
// It owns what a test shares: where it stands (测试阶段) and its mode (游戏模式), the replay and
// error counts, the key set with the verdict marks, the two result buttons "再听一遍" (caption
// "按钮1文本") and "提交" (caption "按钮2文本"), judging in one pass, the revive by rewarded video,
// and the steps after a pass or a confirmed failure. A test supplies what is its own: its set-up
// and how it plays a level, its answer key by key, its points, the record of a pass and where
// its part of a challenge run leads.
//
// The buttons by state and mode (a challenge run; free play where it differs):
//   answering  "再听一遍（剩余N遍）" replays (N = 重播次数; disabled at 0)  "确定提交" judges
//   failed     "看广告复活" revives: a video, then the same notes again  "确定(P分)" ends the
//              test's part of the run (free play: "确定" closes)
//   passed     the test's praise and "确定": both record the pass and go to the next level
//              (free play: both close)
// "返回" (and Escape) leaves at any time: free play and practice close at once; a challenge run
// asks first ("结束本次闯关？", 结束确认.h) and, confirmed, ends the run as a closed window would
// (闯关流程::中途结束). Either way the routines and every sound the screen started stop first.
// Under the level line the test may show a line of instruction (操作说明) until the player has
// passed one of its levels, in any mode; a preference keeps that it was passed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "services/作答.h"
#include "services/练习题.h"
#include "services/音色表.h"
#include "ui/按键组.h"
#include "ui/测试阶段.h"
#include "ui/记谱.h"
#include "ui/面板.h"

class 五线谱;

class 测试面板 : public 面板 {
  public:
    // The stored state as ints: 游戏类型 0 a challenge run, 1 free play (read as 模式());
    // 测试状态 0 listening and answering, 1 failed, 2 passed (read as 阶段()).
    int 游戏类型 = 0;
    int 测试状态 = 0;
    static constexpr int 每关重播 = 2;
    int 重播次数 = 每关重播;  // replays left at this level
    int 错误数量 = 0;  // keys judged wrong: picked but not sounded, or sounded but not picked
    // The verdict marks: a key sounded and picked, one picked where nothing sounded, and the
    // default for one sounded but not picked (a test may show that one as right instead).
    static constexpr const char* 对标记 = "UI/音感测试/对";
    static constexpr const char* 错标记 = "UI/音感测试/错";
    static constexpr const char* 漏标记 = "UI/音感测试/漏";

    游戏模式 模式() const { return 模式之于(游戏类型); }
    测试阶段 阶段() const { return 阶段之于(测试状态); }

    // Sets level `关卡` up in `模式` and plays it; `复用` keeps the level's notes (a revive).
    void 初始化(int 关卡, 游戏模式 模式, bool 复用);
    // The same in the stored ints: 类型 0 a challenge run, other free play; 复用 non-zero keeps.
    void 初始化(int 关卡, int 类型, int 复用) { 初始化(关卡, 模式之于(类型), 复用 != 0); }

    // A practice level: free play on the notes the test was given beforehand (kept as on a
    // revive, but no revive), its answers marked practice for the log; the level line reads
    // `说明`, in a size that holds two lines when it is `长` (a note rather than a name).
    void 初始化练习(int 关卡, const std::string& 说明, bool 长 = false);
    bool 练习中 = false;   // this level is practice (a revive keeps it)
    double 播完时刻 = -1;  // engine time at which this try's playback ended; -1 before

    // "再听一遍" and "提交" press the result buttons, "返回" leaves (see above); any other name
    // is the test's (点键).
    void 点击(const std::string& 名称) final;

    // One judged answer, as 判定后 receives it. Keys are named as on the screen ("1" to "25",
    // "clap1" to "kick16", ...), in the order the test judges them.
    struct 答卷 {
        int 关卡 = 0;
        游戏模式 模式 = 游戏模式::闯关;
        std::vector<std::string> 播放;  // the keys the level sounded
        std::vector<std::string> 选择;  // the keys the player picked
        bool 通过 = false;
        int 错误数量 = 0;
        int 重播已用 = 0;   // replays taken at this level before the answer (0 to 2)
        bool 复活 = false;  // this try came from a revive (the same notes again)
    };
    // Called once per judged answer, when the marks and the captions show the verdict and
    // before any button is pressed again. The base hands the answer to the listener set with
    // 监听作答; a test may override it (and call the base).
    virtual void 判定后(const 答卷& 答);
    // The answer log's record of judged answer `答`, for the listener to hand on as it is. The
    // base fills what every test shares (when, the mode, the level, the verdict, the replays,
    // the revive, the time to answer); each test adds its own (which test or exercise, the
    // timbre, what sounded and what was picked as masks) from its own numbers.
    virtual 作答 作答之于(const 答卷& 答) const;
    // The program-wide listener of judged answers (an answer log, say); empty sets none.
    using 作答监听 = std::function<void(const 测试面板&, const 答卷&)>;
    static void 监听作答(作答监听 听) { 监听_() = std::move(听); }

  protected:
    // `键名`: the test's keys, `外观` their looks; `通过语`: button 1's caption after a pass;
    // `标记位置`: where a verdict mark sits on its key.
    测试面板(std::vector<std::string> 键名, 按键组::外观 外观, std::string 通过语,
             eng::Vec2 标记位置);

    // The line of instruction under the level line (the template's object "操作说明"): `说明`
    // (translated where shown) until a level has been passed, which the preference `偏好键`
    // keeps (1).
    void 设操作说明(const char* 说明, const char* 偏好键) {
        说明_ = 说明;
        说明键_ = 偏好键;
    }
    // Shows or hides that line as things stand; it gives way to the template's "提示" while that
    // shows (a screen that hides its 提示 calls this).
    void 显示操作说明();

    // One key of an answer: whether the level sounded it and whether the player picked it.
    struct 键判定 {
        std::string 键;
        bool 播过 = false;
        bool 选过 = false;
    };

    // What each test supplies.
    virtual int 级() const = 0;  // the level being played
    // Its own part of setting level `关卡` up (stopped routines, fresh keys, counts and
    // captions are the base's): the level, the answer emptied, the notes chosen unless `复用`.
    virtual void 设置(int 关卡, bool 复用) = 0;
    virtual void 播放关卡() = 0;  // plays the level: at set-up and at each replay
    // Every key of the answer, in the order judged (the marks are made in this order).
    virtual std::vector<键判定> 判定表() const = 0;
    virtual void 点键(const std::string& 名称) = 0;  // a click on any other button
    virtual int 已得分() const = 0;                  // this test's points in the run so far
    virtual void 记下通过() = 0;                     // a passed level into the run's record
    // The test's part of the run is over: its last level passed and recorded (`通过`), or a
    // failure confirmed.
    virtual void 测试完成(bool 通过) = 0;
    // Shows a rewarded video and runs `奖励` once it has paid out (the revive; see 看广告.h).
    virtual void 看广告后(std::function<void()> 奖励) = 0;
    // A result button (1 or 2) pressed after a verdict: a screen with steps of its own after the
    // verdict takes the press and returns true; the base's steps (revive, next level) run on
    // false.
    virtual bool 判定后按下(int 按钮) {
        (void)按钮;
        return false;
    }

    // Shows the verdict's notes on the screen's staff: the template's object "五线谱", or one
    // made in the top right corner when it has none. Each set-up of a level clears it.
    void 显示谱(const 记谱::谱面& 面);
    // The same for an exercise's verdict (练习::谱面之于 and the like).
    void 显示谱(const 练习::谱面& 面);

    // The captions of the current state and mode, and button 1's alone.
    void 显示按钮();
    std::string 按钮1标题() const;
    void 设按钮可交互(bool 可以);
    void 设文本(const std::string& 名称, const std::string& 文本);
    static bool 含(const std::vector<int>& v, int k);
    // Where the verdict marks sit on their keys from now on (a screen whose keys change).
    void 设标记位置(eng::Vec2 位置) { 标记位置_ = 位置; }
    // The mark on a key that sounded but was not picked (漏标记 unless a test sets another).
    void 设漏选标记(std::string 模板) { 漏选标记_ = std::move(模板); }

    按键组 键组_;  // the test's keys; 键组_.可点 is the switch for key clicks
    音色表 音色_;  // the test's clips; what they sound is stopped when the screen is left

  private:
    static 作答监听& 监听_();
    void 按钮1事件();
    void 按钮2事件();
    void 判定();
    void 过关后();
    void 广告复活();
    void 设阶段(测试阶段 阶段) { 测试状态 = static_cast<int>(阶段); }
    void 设按钮文本(const char* 名称, const std::string& 文本);
    void 返回();
    void 停下();  // the routines and the sounds

    std::string 通过语_;
    eng::Vec2 标记位置_;
    std::string 漏选标记_ = 漏标记;
    五线谱* 谱_ = nullptr;
    bool 复活_ = false;
    int 关卡字号_ = 0;  // the level line's size in the template (0 before it is read)
    const char* 说明_ = nullptr;
    const char* 说明键_ = nullptr;
};
