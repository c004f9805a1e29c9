// Engraving notes on a staff, without drawing: how each MIDI note is spelled (in a key or by
// sharps), which clef fits the range, where every notehead, accidental, ledger line and stem
// goes, and a text dump of it for tests. 五线谱 draws what this lays out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/拼法.h"

namespace 记谱 {

enum class 排法 { 先后, 同时 };  // a melody, left to right; a chord, stacked
enum class 谱号 { 高音, 低音, 大谱表 };
enum class 谱表 { 高, 低 };  // which staff a note is on (in a grand staff; else the clef's)
enum class 记号 { 无, 升, 降, 还原 };

// What to show: the right answer, and the player's beside it where it differs.
struct 谱面 {
    std::vector<int> 音;  // MIDI notes
    排法 排 = 排法::先后;
    std::optional<调> 在调;  // spells every note
    std::vector<int> 玩家;   // the player's answer in the same grouping; empty: none shown
    // Without 在调: a tonic (MIDI), each group spelled in the key that fits it best near it
    // (a scale one letter a note); -1, none: black keys as sharps or flats as their neighbours
    // read best (C-Eb-G, not C-D#-G).
    int 主音 = -1;
    // The spellings of 音 and 玩家, note for note, where the caller knows them (an exercise
    // writes what it names); otherwise, or when their counts differ, spelled as above.
    std::vector<拼法> 拼{}, 玩家拼{};
};

// One notehead. x in staff spaces from the staff's left end; 位 in steps above its staff's
// bottom line (0 the bottom line, 1 the space over it, 8 the top line, -2 the first ledger
// line below).
struct 符头 {
    int 音 = 0;
    拼法 拼;
    谱表 表 = 谱表::高;
    int 位 = 0;
    int 加线 = 0;  // ledger lines it needs: above (+) or below (-) the staff
    记号 变音 = 记号::无;
    float 记号x = 0;    // the accidental's centre, when it has one
    int 列 = 0;         // its chord or melody note, counted left to right over both groups
    int 侧 = 0;         // 0 on the usual side of its stem, 1 across it (a second), 2 further out
    bool 玩家 = false;  // in the player's group
    bool 错 = false;    // the player's note that differs from the right answer
    float x = 0;        // centre
    int 行 = 0;         // the staff system it is on, from the top
};

struct 符干 {
    谱表 表 = 谱表::高;
    float x = 0;
    int 起位 = 0, 止位 = 0;  // steps, from the notehead end to the free end
    bool 错 = false;         // all of its noteheads are the player's wrong ones
    int 行 = 0;
};

// A ledger line: on staff 表 at step 位, from x0 to x1.
struct 加线段 {
    谱表 表 = 谱表::高;
    int 位 = 0;
    float x0 = 0, x1 = 0;
    int 行 = 0;
};

struct 排版 {
    谱号 号 = 谱号::高音;
    std::vector<符头> 头;
    std::vector<符干> 干;
    std::vector<加线段> 加线;
    std::vector<float> 小节线;  // x of the line between the right answer and the player's
    float 谱号x = 0;            // the clef's centre
    float 宽 = 0;               // the longest system's length in spaces
    std::vector<float> 行宽;    // each system's length, from the top; x restarts on each
    std::vector<谱号> 行号;     // each system's clef (号: the first's)
    size_t 行数() const { return 行宽.size(); }
    谱号 号之于(int 行) const {
        return 行 >= 0 && static_cast<size_t>(行) < 行号.size() ? 行号[static_cast<size_t>(行)]
                                                                : 号;
    }
    bool 空() const { return 头.empty(); }
};

// How the notes are broken onto staff systems, each with its clef: all on one line; the right
// answer on one and the player's on the next, each with the clef for its own notes (a lone group
// halved); every group halved.
enum class 分行 { 一行, 两行, 四行 };

// The clef for notes spanning diatonic steps 低 to 高: treble when nothing is more than two
// ledger lines below it, else bass when nothing is more than two above that, else both.
谱号 选谱号(int 低, int 高);

排版 排(const 谱面& 面, 分行 分 = 分行::一行);

// One line for the clef, then one per notehead in drawing order:
//   "谱号 高音" / "谱号 低音" / "谱号 大谱表"
//   "列0 高 C#5 位5 加线0 升 正" (记号 无/升/降/还原; 正 the right answer, 对 the player's
//   matching note, 错 the player's differing one; "偏" appended for a notehead across its
//   stem, "偏2" further out), each column's from the lowest up
std::string 文本(const 排版& 版);

}  // namespace 记谱
