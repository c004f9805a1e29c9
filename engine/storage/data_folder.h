// The persistent data folder: $XDG_DATA_HOME/tingli, else ~/.local/share/tingli; a --data-dir
// flag wins over TINGLI_DATA_DIR, which wins over the default.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace eng {

class DataFolder {
  public:
    explicit DataFolder(std::filesystem::path path) : path_(std::move(path)) {}

    // Resolves the folder from an explicit flag value (may be empty) and the environment. A
    // relative XDG_DATA_HOME is ignored (only absolute ones count); without HOME the home folder
    // is the user's entry in the password database. Empty when there is no home at all.
    static std::filesystem::path resolve(const std::string& flagValue);

    // The folder as text without a trailing separator, so that "+ /cd.txt" forms a file path.
    std::string pathText() const;
    const std::filesystem::path& path() const { return path_; }
    // Creates the folder if it is missing; false when that fails, with the reason in `why`
    // ("it is a file, not a folder", "File name too long", ...).
    bool ensureExists(std::string* why = nullptr) const;

    // Whether `folder` is there as a folder that can be searched; when not, `why` says what is
    // wrong (the system's reason, or that it is not a folder) and `missing` whether nothing is
    // there at all.
    static bool usable(const std::filesystem::path& folder, std::string* why = nullptr,
                       bool* missing = nullptr);

  private:
    std::filesystem::path path_;
};

// Before a write into `folder`: makes it again when it has gone while the game ran (as at
// start). False, with the reason in `why`, when it is not there and cannot be made;
// `recreated` says whether it was made now, so that the caller says so.
bool folderForWrite(const std::filesystem::path& folder, std::string& why, bool& recreated);

// Called by folderForWrite, on its caller's thread, each time it has made a vanished folder
// again, before the write (the program takes the folder's lock there again). One hook at a
// time; an empty one removes it.
void onFolderRecreated(std::function<void(const std::filesystem::path&)> hook);

}  // namespace eng
