// tingli-save: shows a save file as JSON, writes one from JSON, checks that one reads; exports
// the answer log as CSV.
// Every failure is one line on stderr and a non-zero exit: 1 for bad input, 2 for bad usage, 4
// for a save file whose game is running.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "answers_csv.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/folder_lock.h"
#include "engine/storage/regular_file.h"
#include "export_sink.h"
#include "program/资源目录.h"
#include "record_json.h"
#include "records/存档.h"
#include "records/存档格式.h"
#include "services/作答库.h"
#include "services/语言.h"

namespace {

constexpr const char* kUsage =
    N_("usage: tingli-save show FILE              print the save file as JSON\n"
       "       tingli-save write [--force] JSON-FILE FILE\n"
       "                                          write a save file from JSON (atomically)\n"
       "       tingli-save check FILE             exit 0 when FILE reads as a player record\n"
       "       tingli-save answers DATA_DIR --csv [--output FILE]\n"
       "                                          print the answer log (answers.sqlite3) as CSV,\n"
       "                                          or write it into FILE (atomically)\n"
       "       tingli-save --version\n"
       "       tingli-save --help\n"
       "The JSON form: {\"音感关卡\": {\"1\": true, ...}, \"节奏感关卡\": {...},\n"
       "  \"闯关字典\": [{\"键\": K, \"创建时间\": T, \"音感测试最高成绩\": N, "
       "\"节奏感测试最高成绩\": N}, ...],\n"
       "  \"当前闯关索引\": K or null}\n"
       "write refuses (status 4) while a game runs on FILE's folder, since its next save would\n"
       "replace FILE; --force writes anyway.\n"
       "Exit status: 0 done, 1 the input is unreadable or invalid, 2 bad usage, 4 a game is\n"
       "running on the folder.\n"
       "The game keeps its save file as cd.txt in its data folder: $TINGLI_DATA_DIR, else\n"
       "$XDG_DATA_HOME/tingli, else ~/.local/share/tingli.\n");

// Larger inputs are refused rather than read: a save file of 100,000 runs is a few megabytes.
constexpr uint64_t kMaxInput = uint64_t{1} << 30;

// Messages quote paths and text from the input; control characters would break the one line.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return s;
}

int fail(const std::string& what, const std::string& why, int status = 1) {
    std::string line = "tingli-save: " + (what.empty() ? "" : what + ": ") + why;
    std::cerr << oneLine(std::move(line)) << '\n';
    return status;
}

// The whole of a regular file, or none with the reason. Devices, pipes and folders are refused
// before they are opened, so no input can make the tool wait.
std::optional<std::string> readInput(const std::string& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        why =
            errno == ENOENT ? "no such file" : std::string("cannot open: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "is a folder, not a file";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return std::nullopt;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxInput) {
        why = "too large (" + std::to_string(st.st_size) + " bytes; at most " +
              std::to_string(kMaxInput) + ")";
        return std::nullopt;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("cannot open: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot read: ") + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (data.size() + static_cast<size_t>(n) > kMaxInput) {
            why = "too large (more than " + std::to_string(kMaxInput) + " bytes)";
            ::close(fd);
            return std::nullopt;
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

// A save file is read under the game's own rule: a regular file of at most 存档上限 bytes.
std::optional<玩家> readSave(const std::string& path, std::string& why) {
    auto read = eng::readRegularFile(path, 存档::存档上限);
    using Status = eng::FileRead::Status;
    if (read.status == Status::Missing) {
        why = "no such file";
        return std::nullopt;
    }
    if (read.status != Status::Read) {
        why = read.why;
        if (read.status == Status::TooLarge) why += ", the largest save file the game reads";
        return std::nullopt;
    }
    if (read.bytes.empty()) {
        why = "empty file, not a save file";
        return std::nullopt;
    }
    auto record = 读存档文件(
        std::span(reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size()));
    if (!record) {
        why = "not a player record: " + record.error().text();
        return std::nullopt;
    }
    return std::move(record.value());
}

int show(const std::string& path) {
    std::string why;
    auto record = readSave(path, why);
    if (!record) return fail(path, why);
    std::string text = record_json::toJson(*record).dump(2, ' ', false);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0)
        return fail("", std::string("cannot print: ") + std::strerror(errno));
    return 0;
}

// The game's lock on FILE's folder, when a game has run there: held while FILE is written, so a
// game started meanwhile waits for nothing and a running one is not overwritten.
std::optional<eng::FolderLock> lockFolderOf(const std::string& path, std::string& refusal) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    const auto lockFile = folder / "tingli.lock";
    struct stat st {};
    if (::lstat(lockFile.c_str(), &st) != 0) return std::nullopt;  // no game uses this folder
    auto lock = eng::FolderLock::acquire(lockFile);
    if (lock.state() == eng::FolderLock::State::Busy)
        refusal = "another copy of the game" +
                  (lock.holder() > 0 ? " (process " + std::to_string(lock.holder()) + ")"
                                     : std::string()) +
                  " is already running on the data folder " + folder.string() +
                  "; only one copy may use a data folder at a time (its next save would replace "
                  "this one; --force writes anyway)";
    return lock;
}

int write(const std::string& jsonPath, const std::string& path, bool force) {
    // The output first: only a missing file or a regular one (perhaps through a link) is
    // replaced, and that is known before any input is read.
    if (std::string what = eng::describeNonRegular(path); !what.empty())
        return fail(path, "is " + what + "; only a regular file is replaced");
    std::string refusal;
    std::optional<eng::FolderLock> lock;
    if (!force) {
        lock = lockFolderOf(path, refusal);
        if (!refusal.empty()) return fail(path, refusal, 4);
    }
    std::string why;
    auto text = readInput(jsonPath, why);
    if (!text) return fail(jsonPath, why);
    玩家 record = 玩家::空记录();
    if (!record_json::read(*text, record, why)) return fail(jsonPath, why);
    auto result = 写入存档文件(record, path);
    if (!result.ok) return fail(path, result.error);
    return 0;
}

int check(const std::string& path) {
    std::string why;
    auto record = readSave(path, why);
    if (!record) return fail(path, why);
    std::cout << path << ": a player record with " << record->闯关字典.大小() << " runs\n";
    return 0;
}

// Reads the log without writing to it (the game may be running on it) and prints every answer,
// to standard output or into `output` (replaced only once the whole export is in it).
int answers(const std::string& dir, const std::optional<std::string>& output) {
    const std::string path = 作答库::路径于(dir).string();
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
        return fail(path, "no answer log there");
    作答库 log;
    // What is there but is no log (a folder, a pipe, a link) is named as the game names it.
    auto opened = log.打开(path, true);
    if (!opened) return fail(path, "the answer log cannot be read: " + 作答库::说明(opened));
    ExportSink out = output ? ExportSink(*output) : ExportSink();
    auto cannotWrite = [&] {
        return fail(output.value_or(""), "cannot write the CSV (" + out.error() + ")");
    };
    if (!out.put(csvHeader())) return cannotWrite();
    auto r = log.遍历原样([&](const std::vector<作答库::原样值>& row) { out.put(csvRow(row)); });
    if (!r)
        return fail(path, std::string("reading stopped: the answer log is ") +
                              作答库::故障名(r.类) + " (" + r.原因 + ")");
    if (!out.finish()) return cannotWrite();
    return 0;
}

int run(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        // In the system's language when the game's catalogues are found beside this program.
        const eng::Translator 译 =
            系统语言(找资源目录("", 本程序路径(), TINGLI_DEFAULT_ASSETS).目录);
        std::string here = (eng::DataFolder::resolve("") / "cd.txt").string();
        std::string where = 译.tr(N_("Here that is {0}"));
        try {
            where = fmt::format(fmt::runtime(where), here);
        } catch (const fmt::format_error&) {
            where = "Here that is " + here;
        }
        std::cout << 译.tr(kUsage) << where << "\n";
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "tingli-save " << TINGLI_VERSION << "\n";
        return 0;
    }
    if (argc < 2) return fail("", "no command (try --help)", 2);
    std::string_view cmd = argv[1];
    if (cmd == "show" && argc == 3) return show(argv[2]);
    if (cmd == "write" && argc == 4) return write(argv[2], argv[3], false);
    if (cmd == "write" && argc == 5 && std::string_view(argv[2]) == "--force")
        return write(argv[3], argv[4], true);
    if (cmd == "check" && argc == 3) return check(argv[2]);
    if (cmd == "answers" && argc == 4 && std::string_view(argv[3]) == "--csv")
        return answers(argv[2], std::nullopt);
    if (cmd == "answers" && argc == 6 && std::string_view(argv[3]) == "--csv" &&
        std::string_view(argv[4]) == "--output")
        return answers(argv[2], std::string(argv[5]));
    if (cmd == "answers")
        return fail("", "usage: tingli-save answers DATA_DIR --csv [--output FILE]", 2);
    if (cmd == "show" || cmd == "write" || cmd == "check")
        return fail("", "wrong number of arguments for " + std::string(cmd) + " (try --help)", 2);
    return fail("", "unknown command " + std::string(cmd) + " (try --help)", 2);
}

}  // namespace

int main(int argc, char** argv) {
    // Over the file-size limit a write fails with EFBIG (and is reported) instead of killing us.
    ::signal(SIGXFSZ, SIG_IGN);
    occupyClosedStandardStreams();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return fail("", "out of memory");
    } catch (const std::exception& e) {
        return fail("", e.what());
    }
}
