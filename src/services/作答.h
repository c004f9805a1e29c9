// One judged answer of either test, as the answer log keeps it, and the bit masks in which it
// holds what was played and what was answered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/测试种类.h"
#include "services/练习题.h"

// Pitch: key k (1 to 25) is bit k-1. Rhythm: drum r (0 clap, 1 hat, 2 kick) on beat b (1 to 16)
// is bit r*16 + b-1, the item number of that drum and beat.
using 键位掩码 = uint64_t;

enum class 作答模式 { 闯关, 自由体验, 练习 };

struct 作答 {
    int64_t 时间毫秒 = 0;  // when it was judged: Unix time in milliseconds
    测试种类 测试 = 测试种类::音感;
    // An answer of an exercise (intervals, chords, ...): 测试 is then unused, and the masks hold
    // the exercise's answer items (练习::记录项) in place of keys.
    std::optional<练习种类> 练习;
    作答模式 模式 = 作答模式::闯关;
    int 关卡 = 1;
    std::string 音色;   // the timbre the notes sounded in; empty where sounds have none
    键位掩码 播放 = 0;  // what was played
    键位掩码 回答 = 0;  // what the player picked or marked
    bool 通过 = false;
    int 重播 = 0;                 // replays used
    bool 复活 = false;            // answered after a revive
    std::optional<int> 用时毫秒;  // from the end of the playback to the submit, on the engine clock
};

inline constexpr int 节拍项数 = 48;  // 3 drums x 16 beats

inline 键位掩码 琴键位(int k) {
    return 键位掩码{1} << (k - 1);
}
inline int 节拍项(int 鼓, int 拍) {
    return 鼓 * 16 + 拍 - 1;
}
inline 键位掩码 节拍位(int 鼓, int 拍) {
    return 键位掩码{1} << 节拍项(鼓, 拍);
}
键位掩码 琴键掩码(const std::vector<int>& 键);
std::vector<int> 掩码琴键(键位掩码 m);  // ascending

// The names the log stores and the export prints: "pitch"/"rhythm", "challenge"/"free"/"practice".
const char* 测试名(测试种类 t);
const char* 模式名(作答模式 m);
std::optional<测试种类> 测试于(const std::string& 名);
// The name a row of the log carries: the test's, or the exercise's ("interval", "chord", ...).
const char* 作答名(const 作答& a);
std::optional<练习种类> 练习于(const std::string& 名);
std::optional<作答模式> 模式于(const std::string& 名);

// The drums in item order, as the rhythm test names them.
const char* 鼓名(int 鼓);
// As the player reads them: key 1 is "F3", key 2 "F#3", ... key 25 "F5"; drums 拍手, 踩镲, 底鼓.
std::string 音名(int 键);
const char* 鼓中文名(int 鼓);

// Readable forms: pitch "3 7 15"; rhythm "clap:1,5 hat: kick:9".
std::string 掩码文本(测试种类 t, 键位掩码 m);

// A missed note (played, not picked) paired with the pick closest to it that was not played; each
// pick serves one note. What is left over on either side stays unpaired. Notes in ascending order,
// ties to the lower key.
struct 混淆对 {
    int 播放键 = 0, 选中键 = 0;
};
std::vector<混淆对> 配对(键位掩码 播放, 键位掩码 回答);

// How far a confusion lies: a semitone, a whole tone, an octave (or two), or further.
enum class 混淆类 { 半音, 全音, 八度, 远 };
混淆类 混淆类之于(int 播放键, int 选中键);
const char* 混淆类名(混淆类 c);
