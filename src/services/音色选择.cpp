// The timbre preference and the keys' asset paths (see 音色选择.h).
#include "services/音色选择.h"

#include <algorithm>

#include "services/偏好.h"

int 当前音色() {
    return 偏好().getInt("音色", 0);
}

std::string 当前音色名() {
    return 音色列表[当前音色()].名称;
}

void 选择音色(int 序号) {
    偏好().setInt("音色", 序号);
}

std::string 琴键声音(int 序号, int 键) {
    const auto& 项 = 音色列表[std::clamp(序号, 0, 音色数 - 1)];
    return std::string("音感/") + 项.目录 + std::to_string(键);
}
