// Bounded reads of regular files only (see regular_file.h).
#include "engine/storage/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Gives just the first step of a chain of links, and a question mark instead of an exception when
// the link cannot be read.
std::string linkTarget(const std::filesystem::path& path) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(path, ec);
    return ec ? std::string("?") : target.string();
}

FileRead failure(FileRead::Status status, std::string why) {
    FileRead r;
    r.status = status;
    r.why = std::move(why);
    return r;
}

// Takes errno as an argument, so that calls made while the text is built cannot change it.
FileRead openFailure(int error) {
    if (error == ENOENT) return failure(FileRead::Status::Missing, {});
    if (error == EACCES || error == EPERM)
        return failure(FileRead::Status::Denied,
                       std::string("permission denied: ") + std::strerror(error));
    return failure(FileRead::Status::Failed, std::string("cannot open: ") + std::strerror(error));
}

}  // namespace

std::string describeNonRegular(const std::filesystem::path& path) {
    struct stat own {};
    // A path that cannot be examined also gives an empty text, so empty alone does not prove a
    // regular file; readRegularFile calls lstat itself first.
    if (::lstat(path.c_str(), &own) != 0) return {};
    if (S_ISREG(own.st_mode)) return {};
    if (!S_ISLNK(own.st_mode)) return kindOf(own.st_mode);
    struct stat target {};
    // stat follows the whole chain: if a links to b and b to /dev/null, the result is "a symbolic
    // link to a character device (b)".
    if (::stat(path.c_str(), &target) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return "a symbolic link to nothing (" + linkTarget(path) + ")";
        return "a symbolic link that cannot be followed (" + linkTarget(path) +
               "): " + std::strerror(errno);
    }
    if (S_ISREG(target.st_mode)) return {};
    return "a symbolic link to " + kindOf(target.st_mode) + " (" + linkTarget(path) + ")";
}

FileRead readRegularFile(const std::filesystem::path& path, uint64_t maxBytes) {
    struct stat own {};
    // lstat succeeds on a link to nothing, so such a link ends as NotAFile below and not as
    // Missing.
    if (::lstat(path.c_str(), &own) != 0) return openFailure(errno);
    if (std::string what = describeNonRegular(path); !what.empty())
        return failure(FileRead::Status::NotAFile, "it is " + what);

    // O_NONBLOCK keeps the open from waiting for a writer if a pipe has taken the name since the
    // check; O_NOCTTY keeps a terminal from becoming the controlling one.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return openFailure(errno);
    // Closes the descriptor on each way out from here on, error returns included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failure(FileRead::Status::Failed,
                       std::string("cannot examine: ") + std::strerror(errno));
    // The name may have been replaced between the check and the open.
    if (!S_ISREG(st.st_mode))
        return failure(FileRead::Status::NotAFile, "it is " + kindOf(st.st_mode));
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    // A file of exactly maxBytes passes. The test comes before reserve, so an oversized file costs
    // no memory.
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return failure(FileRead::Status::TooLarge, tooLarge);

    FileRead r;
    r.bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return failure(FileRead::Status::Failed,
                           std::string("cannot read: ") + std::strerror(errno));
        // The end is where read gives 0, not where st_size puts it, so short reads and a changing
        // length are handled.
        if (n == 0) break;
        // A file that grows while it is read is held to the same bound.
        if (r.bytes.size() + static_cast<uint64_t>(n) > maxBytes)
            return failure(FileRead::Status::TooLarge, tooLarge);
        r.bytes.append(buf, static_cast<size_t>(n));
    }
    r.status = FileRead::Status::Read;
    return r;
}

}  // namespace eng
