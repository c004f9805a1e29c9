// Compiling and running the C# side of the interop tests (see 参考序列化器.h). Test cases run as
// separate processes, so the compiled program and its output are shared under a file lock.
#include "参考序列化器.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace 参考序列化器 {
namespace {

const fs::path 源文件 = fs::path(TINGLI_SOURCE_DIR) / "tests/records/interop/存档互通.cs";
const fs::path 缓存 = fs::path(TINGLI_BINARY_DIR) / "tests-interop";

bool 运行(const std::string& 命令, const fs::path& 日志, std::string& 为何) {
    int rc = std::system((命令 + " >'" + 日志.string() + "' 2>&1").c_str());
    if (rc != 0) 为何 = "command failed: " + 命令 + "\n" + 文件内容(日志);
    return rc == 0;
}

std::string 程序() {
    return (缓存 / "tingli.exe").string();
}

struct 文件锁 {
    int fd;
    explicit 文件锁(const fs::path& p) : fd(::open(p.c_str(), O_CREAT | O_RDWR, 0644)) {
        if (fd >= 0) ::flock(fd, LOCK_EX);
    }
    ~文件锁() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string 文件内容(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<fs::path> 参考输出(std::string& 为何) {
    fs::create_directories(缓存);
    文件锁 锁(缓存 / "lock");
    const fs::path 输出 = 缓存 / "reference";
    const fs::path 完成 = 输出 / "done";
    std::error_code ec;
    // Rebuild when the C# side changed since the cached run.
    if (fs::exists(完成) && fs::last_write_time(完成, ec) > fs::last_write_time(源文件, ec))
        return 输出;
    if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) {
        为何 = "mono and mcs are needed (./test installs mono-runtime and mono-mcs)";
        return std::nullopt;
    }
    fs::remove_all(输出);
    fs::create_directories(输出);
    // The program is named tingli so its library name equals the one this project writes.
    if (!运行("mcs -nologo -out:" + 程序() + " '" + 源文件.string() + "'", 缓存 / "mcs.log", 为何))
        return std::nullopt;
    if (!运行("mono " + 程序() + " write " + 输出.string(), 缓存 / "write.log", 为何))
        return std::nullopt;
    std::ofstream(完成) << "ok";
    return 输出;
}

bool 读取全部(const fs::path& 目录, std::string& 为何) {
    if (!参考输出(为何)) return false;
    return 运行("mono " + 程序() + " read " + 目录.string(), 目录 / "mono.log", 为何);
}

}  // namespace 参考序列化器
