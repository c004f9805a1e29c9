// Data-folder resolution (see data_folder.h).
#include "engine/storage/data_folder.h"

#include <cstdlib>

namespace eng {

std::filesystem::path DataFolder::resolve(const std::string& flagValue) {
    if (!flagValue.empty()) return flagValue;
    if (const char* env = std::getenv("TINGLI_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tingli";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "tingli";
}

std::string DataFolder::pathText() const {
    std::string s = path_.string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

bool DataFolder::ensureExists() const {
    std::error_code ec;
    std::filesystem::create_directories(path_, ec);
    return std::filesystem::is_directory(path_, ec);
}

}  // namespace eng
