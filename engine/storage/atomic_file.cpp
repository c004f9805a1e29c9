// Atomic file replacement (see atomic_file.h).
#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/storage/regular_file.h"

namespace eng {

namespace {
// Replaces files by staging the new bytes beside the target and renaming them over it, reads whole
// files, renames files out of the way, and clears staging files left by dead processes. A writer
// resolves its target and opens the staging file on construction, takes bytes through append, and
// publishes them in commit. The first failure stays in error_ and turns later calls into no-ops,
// while an open fd_ means a staging file still has to be removed. The cleanup parses the names
// that the writer's constructor builds, so the two must change together.
std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}
}  // namespace

namespace {
ReplacedFileHook& replacedFileHook() {
    static ReplacedFileHook hook = nullptr;
    return hook;
}

// Where a replacement of `path` goes: the path itself, or the final target of a link.
std::optional<std::filesystem::path> replacementTarget(const std::filesystem::path& path,
                                                       std::string& why) {
    if (std::string what = describeNonRegular(path); !what.empty()) {
        why = path.string() + " is " + what + "; it is not replaced";
        return std::nullopt;
    }
    struct stat own {};
    // A path that does not exist yet also returns here, so a first write creates the file.
    if (::lstat(path.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) return path;
    std::error_code ec;
    auto target = std::filesystem::canonical(path, ec);
    if (ec) {
        why = "cannot follow the link " + path.string() + ": " + ec.message();
        return std::nullopt;
    }
    return target;
}
}  // namespace

AtomicWriter::AtomicWriter(const std::filesystem::path& requested) {
    auto target = replacementTarget(requested, error_);
    // error_ is already set and fd_ is still -1, so append and commit fail with that reason and
    // the destructor has nothing to remove.
    if (!target) return;
    target_ = *target;
    auto dir = target_.parent_path();
    if (dir.empty()) dir = ".";
    std::random_device rd;
    // For prefs.json in process 4321 this gives something like prefs.json.tmp-4321-77. The random
    // part separates writers within one process, and O_EXCL below turns a clash into an error
    // instead of sharing a file.
    tmp_ = dir / (target_.filename().string() + kTemporaryMark + std::to_string(getpid()) + "-" +
                  std::to_string(rd()));
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) error_ = errnoText(("cannot create " + tmp_.string()).c_str());
}

AtomicWriter::~AtomicWriter() {
    abandon();
}

void AtomicWriter::abandon() {
    // Makes a repeated call harmless: after a failed append or a finished commit, the destructor
    // finds -1 and does nothing.
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(tmp_.c_str());
}

bool AtomicWriter::append(std::string_view bytes) {
    if (!ok()) return false;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            error_ = errnoText(("cannot write " + tmp_.string()).c_str());
            abandon();
            return false;
        }
        // write may take fewer bytes than asked; the loop goes on with the rest.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

WriteResult AtomicWriter::commit() {
    if (!ok()) return {false, error_};
    // Must precede the rename, or a crash could leave the new name on contents that never reached
    // the disk.
    if (::fsync(fd_) != 0) {
        error_ = errnoText(("cannot flush " + tmp_.string()).c_str());
        abandon();
        return {false, error_};
    }
    // Ownership leaves fd_ before the close so that the destructor cannot close the descriptor
    // twice. From here on abandon() does nothing, which is why the failure paths below unlink the
    // file themselves.
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        error_ = errnoText(("cannot close " + tmp_.string()).c_str());
        ::unlink(tmp_.c_str());
        return {false, error_};
    }
    if (::rename(tmp_.c_str(), target_.c_str()) != 0) {
        error_ = errnoText(("cannot replace " + target_.string()).c_str());
        ::unlink(tmp_.c_str());
        return {false, error_};
    }
    auto dir = target_.parent_path();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so failing to open or sync the folder is not reported as a
    // failed write.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // Runs only after a successful rename and gets the resolved target, not the link the caller
    // named.
    if (replacedFileHook()) replacedFileHook()(target_);
    return {true, {}};
}

WriteResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    AtomicWriter w(path);
    // The result can be ignored because commit returns the stored error.
    w.append(bytes);
    return w.commit();
}

void setReplacedFileHook(ReplacedFileHook hook) {
    replacedFileHook() = hook;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    // An empty file gives an empty string, distinct from the none returned when it cannot be
    // opened.
    return ss.str();
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                               std::string_view tag) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    auto base = path.string() + "." + std::string(tag) + "-" + stamp;
    std::filesystem::path target = base;
    // Whatever is there, a link to nothing included, is not replaced.
    auto taken = [](const std::filesystem::path& p) {
        struct stat st {};
        // Any error other than ENOENT counts as taken, since it does not prove the name is free.
        return ::lstat(p.c_str(), &st) == 0 || errno != ENOENT;
    };
    for (int i = 1; taken(target) && i < 1000; ++i)
        target = base + "-" + std::to_string(i);
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) return std::nullopt;
    return target;
}

namespace {
// The process id in "<name>.tmp-PID-N", or 0 when `rest` (the part after ".tmp-") is not "PID-N".
long temporaryOwner(std::string_view rest) {
    size_t dash = rest.find('-');
    // Rejects an empty PID, a missing dash and an empty N: "4321-77" goes on with dash at 4, while
    // "-77", "4321" and "4321-" give 0.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    auto digits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // At most nine PID digits, so stol cannot overflow even a 32-bit long.
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
    return std::stol(std::string(rest.substr(0, dash)));
}
}  // namespace

std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& dir,
                                                          const std::vector<std::string>& names) {
    std::vector<std::filesystem::path> removed;
    std::error_code ec;
    // A folder that cannot be opened yields an empty list, and an error while advancing ends the
    // scan with what was removed so far.
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string file = it->path().filename().string();
        long owner = 0;
        for (const auto& name : names) {
            const std::string prefix = name + kTemporaryMark;
            if (file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0)
                owner = temporaryOwner(std::string_view(file).substr(prefix.size()));
        }
        // Also keeps 0 away from kill below, where it would mean the caller's whole process group.
        if (owner <= 0) continue;
        // Only plain files, never what a link points to, and none a live process may still write.
        std::error_code sec;
        if (!std::filesystem::is_regular_file(it->symlink_status(sec)) || sec) continue;
        // Signal 0 only tests for existence. EPERM means the process runs under another user, so
        // its file stays, as do those of this process.
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM) continue;
        if (std::filesystem::remove(it->path(), sec)) removed.push_back(it->path());
    }
    return removed;
}

}  // namespace eng
