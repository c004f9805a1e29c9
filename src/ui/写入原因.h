// What a failed write's system reason means to a player: the reason in the player's language and
// what to do about it, read from the text the write left ("cannot create X: Not a directory").
#pragma once

#include <string>

struct 写入原因 {
    std::string 原因;  // "磁盘已满"
    std::string 建议;  // "腾出一些磁盘空间"
};

// The common system errors (a file in the folder's place, no permission, a read-only or full
// disk, a quota, an I/O error, a path too long or looping, a file too big ...) by the system's
// own text at the end of the reason; anything else as a general failure with that text kept.
// Translated when called (tr()).
写入原因 读懂写入原因(const std::string& 系统原因);
