// Data-folder resolution (see data_folder.h).
#include "engine/storage/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace eng {

namespace {
// The home folder from the password database, for a process started without HOME.
std::string passwdHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fallback of 16384 bytes.
    std::string buf(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    // pw_dir points into buf, so the text is copied into the returned string before buf goes.
    return found->pw_dir;
}
}  // namespace

std::filesystem::path DataFolder::resolve(const std::string& flagValue) {
    if (!flagValue.empty()) return flagValue;
    if (const char* env = std::getenv("TINGLI_DATA_DIR"); env && *env) return env;
    // /srv/data gives /srv/data/tingli, while srv/data fails the test for a leading slash and HOME
    // decides.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "tingli";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    if (home.empty()) home = passwdHome();
    if (home.empty()) return {};
    return std::filesystem::path(home) / ".local" / "share" / "tingli";
}

std::string DataFolder::pathText() const {
    std::string s = path_.string();
    // The bound of 1 keeps the root folder as /, and /a/b// becomes /a/b.
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

bool DataFolder::usable(const std::filesystem::path& given, std::string* why, bool* missing) {
    if (missing) *missing = false;
    // stat fails on an empty path, so an empty one stands for the current folder.
    const std::filesystem::path folder = given.empty() ? "." : given;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        // Only ENOENT counts as missing: with a file in the middle of the path the error is
        // ENOTDIR, and ensureExists then creates nothing.
        if (missing) *missing = errno == ENOENT;
        if (why) *why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (why) *why = "it is a file, not a folder";
        return false;
    }
    // X_OK on a folder is the right to search it; write permission is not tested, so a read-only
    // folder passes.
    if (::access(folder.c_str(), X_OK) != 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    return true;
}

bool DataFolder::ensureExists(std::string* why) const {
    bool missing = false;
    if (usable(path_, why, &missing)) return true;
    if (!missing) return false;
    std::error_code ec;
    std::filesystem::create_directories(path_, ec);
    if (ec) {
        // The part of the path that is in the way (a file where a folder should be) or the
        // system's reason.
        if (why) *why = ec.message();
        return false;
    }
    // A new folder gets its mode from the umask, so it is checked too before it is reported
    // usable.
    return usable(path_, why);
}

namespace {
std::mutex hookLock;
// Built on first use, so a hook can be set while static objects are still being constructed. Hold
// hookLock around each access.
std::function<void(const std::filesystem::path&)>& recreatedHook() {
    static std::function<void(const std::filesystem::path&)> hook;
    return hook;
}
}  // namespace

bool folderForWrite(const std::filesystem::path& folder, std::string& why, bool& recreated) {
    // Writers on two threads (the save, the answer log) that find the folder gone: one makes it
    // again and calls the hook, the other then finds it there.
    static std::mutex remaking;
    std::lock_guard held(remaking);
    recreated = false;
    bool missing = false;
    if (DataFolder::usable(folder, &why, &missing)) return true;
    if (!missing) return false;
    if (!DataFolder(folder).ensureExists(&why)) return false;
    recreated = true;
    std::function<void(const std::filesystem::path&)> hook;
    {
        std::lock_guard g(hookLock);
        hook = recreatedHook();
    }
    if (hook) hook(folder);
    return true;
}

void onFolderRecreated(std::function<void(const std::filesystem::path&)> hook) {
    std::lock_guard g(hookLock);
    recreatedHook() = std::move(hook);
}

}  // namespace eng
