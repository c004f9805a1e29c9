// Atomic file replacement (see atomic_file.h).
#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

namespace eng {

namespace {
std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}
}  // namespace

WriteResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    auto dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::random_device rd;
    auto tmp = dir / (path.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                      std::to_string(rd()));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return {false, errnoText(("cannot create " + tmp.string()).c_str())};
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            WriteResult r{false, errnoText(("cannot write " + tmp.string()).c_str())};
            ::close(fd);
            ::unlink(tmp.c_str());
            return r;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        WriteResult r{false, errnoText(("cannot flush " + tmp.string()).c_str())};
        ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    }
    if (::close(fd) != 0) {
        WriteResult r{false, errnoText(("cannot close " + tmp.string()).c_str())};
        ::unlink(tmp.c_str());
        return r;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        WriteResult r{false, errnoText(("cannot replace " + path.string()).c_str())};
        ::unlink(tmp.c_str());
        return r;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {true, {}};
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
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
    for (int i = 1; std::filesystem::exists(target) && i < 1000; ++i)
        target = base + "-" + std::to_string(i);
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) return std::nullopt;
    return target;
}

}  // namespace eng
