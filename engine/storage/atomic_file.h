// Whole-file reads and atomic replacement of files that hold user data.
// A write goes to a temporary file in the same folder, is flushed and fsynced, then renamed over
// the target (and the folder fsynced), so a crash leaves the old file or the new one, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct WriteResult {
    bool ok = false;
    std::string error;  // why it failed, for the log
};

WriteResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);
inline WriteResult writeFileAtomic(const std::filesystem::path& path,
                                   const std::vector<uint8_t>& bytes) {
    return writeFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The whole file, or none when it cannot be opened or read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Renames `path` to "<path>.<tag>-YYYYMMDD-HHMMSS" (a counter is appended if that exists);
// returns the new path, or none when the rename failed.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                               std::string_view tag);

}  // namespace eng
