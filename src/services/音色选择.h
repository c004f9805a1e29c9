// The pitched timbres a player may choose for the pitch test (the preference "音色", an index into
// 音色列表), and the asset path of each one's keys: the piano's "音感/1" .. "音感/25", another's
// "音感/<目录>/1" .. 25. The clips are rendered at build time (tools/sounds).
#pragma once

#include <string>

struct 音色项 {
    const char* 名称;  // the caption on the settings screen
    const char* 目录;  // under 音感/, "" for the piano
};

inline constexpr 音色项 音色列表[] = {
    {"钢琴", ""},          {"吉他", "吉他/"},     {"弦乐", "弦乐/"},
    {"单簧管", "单簧管/"}, {"马林巴", "马林巴/"},
};
inline constexpr int 音色数 = static_cast<int>(std::size(音色列表));

// The chosen timbre, as the preferences hold it (clamped; the piano when none was chosen).
int 当前音色();
// Its name, as the answer log keeps the timbre an answer sounded in ("钢琴", ...).
std::string 当前音色名();
void 选择音色(int 序号);
// The asset path of key `键` (1 to 25) in timbre `序号`.
std::string 琴键声音(int 序号, int 键);
