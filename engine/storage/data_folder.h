// The persistent data folder: $XDG_DATA_HOME/tingli, else ~/.local/share/tingli; a --data-dir
// flag wins over TINGLI_DATA_DIR, which wins over the default.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace eng {

class DataFolder {
  public:
    explicit DataFolder(std::filesystem::path path) : path_(std::move(path)) {}

    // Resolves the folder from an explicit flag value (may be empty) and the environment.
    static std::filesystem::path resolve(const std::string& flagValue);

    // The folder as text without a trailing separator, so that "+ /cd.txt" forms a file path.
    std::string pathText() const;
    const std::filesystem::path& path() const { return path_; }
    // Creates the folder if it is missing; false when that fails.
    bool ensureExists() const;

  private:
    std::filesystem::path path_;
};

}  // namespace eng
