// The asset folder lookup (see 资源目录.h).
#include "program/资源目录.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A folder is an asset folder when it holds the start scene.
bool 有开始场景(const fs::path& 目录) {
    std::error_code ec;
    return fs::is_regular_file(目录 / "scenes" / "开始.json", ec);
}

}  // namespace

资源目录结果 找资源目录(const std::string& 指定, const std::string& 程序路径,
                        const std::string& 构建目录) {
    资源目录结果 r;
    std::vector<std::string> 候选;
    if (!指定.empty()) {
        候选.push_back(指定);
    } else {
        // bin/tingli -> share/tingli, so a copy of the whole prefix runs wherever it is put.
        if (!程序路径.empty())
            候选.push_back(
                (fs::path(程序路径).parent_path().parent_path() / "share" / "tingli").string());
        if (!构建目录.empty()) 候选.push_back(构建目录);
    }
    for (auto& c : 候选) {
        r.试过.push_back(c);
        if (有开始场景(c)) {
            r.目录 = c;
            break;
        }
    }
    return r;
}

std::string 本程序路径() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string 资源目录错误(const 资源目录结果& 结果) {
    std::string s = "no asset folder holds the start scene (scenes/开始.json); looked in ";
    if (结果.试过.empty()) return s + "nothing (no folder known)";
    for (size_t i = 0; i < 结果.试过.size(); ++i)
        s += (i ? ", " : "") + 结果.试过[i];
    return s;
}
