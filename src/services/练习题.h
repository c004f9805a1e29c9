// The material of the five exercises beyond the two tests (intervals, chords, scales, scale
// degrees, melodic dictation): what each of their ten levels holds, the draw of one question
// from a level, the answers' names, and the notes of an answer for showing it on a staff.
// Pure code: every draw goes through the `抽数` it is given, so a seeded generator repeats it.
// Every note lies on the 25 keys (F3 to F5, MIDI 53 to 77), the only tones the game has.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "services/拼法.h"

enum class 练习种类 { 音程, 和弦, 音阶, 音级, 听写 };

namespace 练习 {

inline constexpr int 关卡数 = 10;
inline constexpr int 最低音 = 53;  // F3, key 1
inline constexpr int 最高音 = 77;  // F5, key 25
inline constexpr int 种类数 = 5;

// A number from a to b, both included.
using 抽数 = std::function<int(int 最小值, int 最大值)>;

// How two notes or a chord sound: one after the other upwards, downwards, or together.
enum class 奏法 { 上行, 下行, 同时 };

// Chord inversions are answered as items of their own beside the qualities: 原位 is 转位项 + 0,
// 第一转位 转位项 + 1, ...
inline constexpr int 转位项 = 20;

// One question. `步` is what sounds, beat by beat: each step the notes (MIDI) started together
// on that beat (an empty step is a rest); the first `前奏步数` steps set the key (a cadence, the
// tonic chord) and are not the question.
struct 题目 {
    练习种类 种类 = 练习种类::音程;
    int 关卡 = 1;
    std::vector<int> 选项;  // the answer items open at this level, in the order shown
    // The right answer: intervals the semitones; chords the quality (0 to 8) and, at the levels
    // with inversions, 转位项 + the inversion; scales the scale; scale degrees the semitones above
    // the tonic of each note in order; dictation the melody's notes (MIDI) in order.
    std::vector<int> 答案;
    std::vector<std::vector<int>> 步;
    int 前奏步数 = 0;
    奏法 方式 = 奏法::上行;
    std::vector<int> 音;  // the question's notes (MIDI): lowest first, or in the order played
    int 主音 = -1;  // the key's tonic (MIDI) where there is a key (scales, degrees, dictation)
};

// What a level holds, for the level list and the tests.
struct 关卡内容 {
    std::vector<int> 选项;   // the answer items
    std::vector<奏法> 方式;  // intervals and chords: how they may sound
    bool 转位 = false;       // chords: inversions are named too
    int 音数 = 1;            // scale degrees: notes asked; dictation: the melody's length
    int 最大级进 = 1;        // dictation: the largest move, in steps of the scale
    int 变化音 = 0;          // dictation: chromatic notes in the melody
    bool 跨八度 = false;     // scale degrees: the note in any octave, not only above the tonic
};

关卡内容 内容(练习种类 种类, int 关卡);  // 关卡 1 to 10 (clamped)
题目 出题(练习种类 种类, int 关卡, const 抽数& 抽);

// The exercise's name on screen ("音程", ...), and the name of an answer item ("大三度",
// "属七和弦", "第一转位", "和声小调", "sol (5)"...).
const char* 名称(练习种类 种类);
std::string 项名(练习种类 种类, int 项);
// A note's name from its MIDI number, sharps for black keys: 60 is "C4", 61 "C#4".
std::string 音符名(int midi);
// An answer item as the answer log numbers it (1 to 64, one bit each in its masks), and back
// (-1 for a number that is no item of the exercise): intervals their semitones, chords their
// quality + 1 and their inversion 转位项 + 1 + n, scales and degrees their number + 1, dictation
// its key (1 to 25).
int 记录项(练习种类 种类, int 项);
int 项之于记录(练习种类 种类, int 记录);
// The key for a preference or a log line: "interval", "chord", "scale", "degree", "dictation".
const char* 英文名(练习种类 种类);

// The semitones above the lowest note of chord quality 质 (0 to 8) in inversion 转 (0 to 3;
// 增三 and 减七 sound the same in every inversion and are asked in root position only).
std::vector<int> 和弦音程(int 质, int 转);
// The semitones above the tonic of scale 阶 (0 to 10), ascending, the octave included.
std::vector<int> 音阶音程(int 阶);
inline constexpr int 和弦质数 = 9;
inline constexpr int 音阶数 = 11;

// The notes of a verdict for a staff: the right answer's and the player's (MIDI, lowest first
// for chords, in order otherwise), the key's tonic (-1 when none), how each note is written,
// and whether the notes sound together (stacked) or in order. One function per
// exercise; `选择` is what the player answered, as 题目::答案 holds the right one.
struct 谱面 {
    std::vector<int> 正确, 玩家;
    int 主音 = -1;
    bool 同时 = false;
    // How each of 正确 and 玩家 is written, note for note: what the answer names (an interval
    // over its letters, a chord in thirds from its root, a scale a letter a degree, a note in a
    // key by its degree). The staff and the answer's text both take these.
    std::vector<记谱::拼法> 正确拼{}, 玩家拼{};
};
谱面 音程谱面(const 题目& 题, const std::vector<int>& 选择);
谱面 和弦谱面(const 题目& 题, const std::vector<int>& 选择);
谱面 音阶谱面(const 题目& 题, const std::vector<int>& 选择);
谱面 音级谱面(const 题目& 题, const std::vector<int>& 选择);
谱面 听写谱面(const 题目& 题, const std::vector<int>& 选择);
谱面 谱面之于(const 题目& 题, const std::vector<int>& 选择);  // the one that fits 题.种类

}  // namespace 练习
