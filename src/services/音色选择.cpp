// The timbre preference and the keys' asset paths (see 音色选择.h).
#include "services/音色选择.h"

#include <algorithm>

#include "services/偏好.h"

namespace {
// The asset folder of a timbre's keys; the piano's are the folder 音感 itself.
std::string 目录(int 序号) {
    std::string d = std::string("音感/") + 音色列表[std::clamp(序号, 0, 音色数 - 1)].目录;
    if (d.back() == '/') d.pop_back();
    return d;
}
}  // namespace

int 偏好音色() {
    return std::clamp(偏好().getInt("音色", 0), 0, 音色数 - 1);
}

int 当前音色() {
    const int 选 = 偏好音色();
    return 选 == 0 || 备好音色(选).ready ? 选 : 0;
}

eng::FolderState 音色状态(int 序号) {
    return eng::assetFolderState(目录(序号));
}

eng::FolderState 备好音色(int 序号) {
    return eng::requestAssetFolder(目录(序号));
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
