// The data folder's lock (see folder_lock.h).
#include "engine/storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/storage/atomic_file.h"
#include "engine/storage/regular_file.h"

namespace eng {

namespace {
bool isLink(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
}  // namespace

FolderLock FolderLock::acquire(const std::filesystem::path& lockFile) {
    FolderLock lock;
    // Something else in the lock file's place (a link, a pipe, a folder) would leave the folder
    // unguarded: it is moved aside by its name, untouched, and a fresh lock file is made.
    if (std::string what = describeNonRegular(lockFile); !what.empty() || isLink(lockFile)) {
        if (what.empty()) what = "a symbolic link";
        auto aside = moveAside(lockFile, "not-a-lock");
        if (!aside) {
            lock.error_ = "the lock file " + lockFile.string() + " is " + what +
                          " and cannot be moved aside: " + std::strerror(errno);
            return lock;
        }
        lock.replaced_ = "the lock file " + lockFile.string() + " was " + what + "; moved it to " +
                         aside->string() + " and took a fresh lock";
    }
    // No link is followed and nothing can block: the lock file is ours alone.
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        lock.error_ = "cannot open the lock file " + lockFile.string() + ": " +
                      (errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
        return lock;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        lock.error_ = "the lock file " + lockFile.string() + " is not a regular file";
        ::close(fd);
        return lock;
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        if (errno == EWOULDBLOCK) {
            lock.state_ = State::Busy;
            char text[32] = {};
            ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            if (n > 0) lock.holder_ = std::strtol(text, nullptr, 10);
        } else {
            lock.error_ = "cannot lock " + lockFile.string() + ": " + std::strerror(errno);
        }
        ::close(fd);
        return lock;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock itself holds; only the holder's name for a second copy is missing.
    }
    lock.fd_ = fd;
    lock.state_ = State::Held;
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(other.state_),
      holder_(other.holder_),
      error_(std::move(other.error_)),
      replaced_(std::move(other.replaced_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        state_ = other.state_;
        holder_ = other.holder_;
        error_ = std::move(other.error_);
        replaced_ = std::move(other.replaced_);
    }
    return *this;
}

FolderLock::~FolderLock() {
    // Closing the one descriptor releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace eng
