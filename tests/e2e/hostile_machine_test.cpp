// The real program on a machine that refuses things: data folders and settings files on paths
// the system will not take (a name over 255 bytes, a path over 4,096, a loop of links, a folder
// the user may not search), a file-size limit below the save's size, signals. Each is one line
// that names the path and the reason, and the game runs or ends cleanly; the save tool answers
// the same paths cleanly.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "process.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::kHeadlessEnv;
using e2e::kTimeLimit;
using e2e::linesWith;

// A path the system refuses, made under `scratch`; `asUser` when only an unprivileged user is
// refused (root may search any folder).
struct RefusedPath {
    const char* name;
    const char* reason;  // what is wrong with the folder, as the line gives it
    bool asUser;
    const char* inside = nullptr;  // the system's text for a file in it, when not `reason`
};

const RefusedPath kRefused[] = {
    {"a name over 255 bytes", "File name too long", false},
    {"a path over 4096 bytes", "File name too long", false},
    {"a loop of symbolic links", "Too many levels of symbolic links", false},
    {"a folder that may not be searched", "Permission denied", true},
    {"a file, not a folder", "it is a file, not a folder", false, "Not a directory"},
};

// What an unprivileged user's runs use: the program, the save tool, the assets and the leak
// suppressions (named in LSAN_OPTIONS). Where the user cannot reach them (a clone under /root,
// whose mode is 0700), they are copied once into a folder under the system's temporary folder
// that everyone may read, removed when the tests end.
struct UserCopy {
    std::string program = TINGLI_PROGRAM, saveTool = TINGLI_SAVE_TOOL, assets = TINGLI_TEST_ASSETS;
    std::optional<std::string> lsanOptions;  // for the runs: the given one, or on the copy
    std::string error;                       // not empty when no copy could be made
    fs::path folder;                         // the copy, if one was needed
    ~UserCopy() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};

const UserCopy& userCopy(const fs::path& scratch) {
    static UserCopy copy = [&] {
        UserCopy c;
        std::string suppressions;
        if (const char* given = std::getenv("LSAN_OPTIONS")) {
            c.lsanOptions = given;
            const std::string g = given, key = "suppressions=";
            if (auto at = g.find(key); at != std::string::npos)
                suppressions = g.substr(at + key.size(), g.find(':', at) - at - key.size());
        }
        std::vector<std::string> check = {"/usr/bin/setpriv",
                                          "--reuid=nobody",
                                          "--regid=nogroup",
                                          "--clear-groups",
                                          "--",
                                          "/usr/bin/test",
                                          "-x",
                                          c.program,
                                          "-a",
                                          "-x",
                                          c.saveTool,
                                          "-a",
                                          "-r",
                                          c.assets + "/UI"};
        if (!suppressions.empty()) check.insert(check.end(), {"-a", "-r", suppressions});
        if (e2e::run(check, {}, scratch, kTimeLimit).exitCode == 0) return c;
        std::error_code ec;
        c.folder = fs::temp_directory_path() / ("tingli-nobody-" + std::to_string(::getpid()));
        fs::remove_all(c.folder, ec);
        fs::create_directories(c.folder / "bin", ec);
        if (!ec) fs::copy_file(c.program, c.folder / "bin" / "tingli", ec);
        if (!ec) fs::copy_file(c.saveTool, c.folder / "bin" / "tingli-save", ec);
        if (!ec) fs::copy(c.assets, c.folder / "assets", fs::copy_options::recursive, ec);
        if (!ec && !suppressions.empty()) fs::copy_file(suppressions, c.folder / "lsan.supp", ec);
        for (const auto& p : {c.folder, c.folder / "bin"})
            if (!ec)
                fs::permissions(p,
                                fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec,
                                ec);
        if (ec) {
            c.error = "no copy of the build for the unprivileged user in " + c.folder.string() +
                      ": " + ec.message();
            return c;
        }
        c.program = (c.folder / "bin" / "tingli").string();
        c.saveTool = (c.folder / "bin" / "tingli-save").string();
        c.assets = (c.folder / "assets").string();
        if (!suppressions.empty()) {
            std::string& o = *c.lsanOptions;
            o.replace(o.find(suppressions), suppressions.size(), (c.folder / "lsan.supp").string());
        }
        return c;
    }();
    return copy;
}

class RefusedPathRun : public e2e::ProgramRun, public ::testing::WithParamInterface<RefusedPath> {
  protected:
    // The refused folder for the case, its parts made as needed.
    fs::path refusedFolder() {
        const std::string name = GetParam().name;
        if (name == "a name over 255 bytes") return scratch / std::string(300, 'n');
        if (name == "a path over 4096 bytes") {
            fs::path p = scratch;
            for (int i = 0; i < 25; ++i)
                p /= std::string(200, 'd');
            return p;
        }
        if (name == "a loop of symbolic links") {
            fs::create_symlink(scratch / "loop-b", scratch / "loop-a");
            fs::create_symlink(scratch / "loop-a", scratch / "loop-b");
            return scratch / "loop-a" / "data";
        }
        if (name == "a file, not a folder") {
            std::ofstream(scratch / "file") << "not a folder";
            return scratch / "file";
        }
        fs::create_directories(scratch / "closed" / "data");
        fs::permissions(scratch / "closed", fs::perms::none);
        return scratch / "closed" / "data";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(scratch / "closed", fs::perms::owner_all, ec);
        ProgramRun::TearDown();
    }
    bool asUser() const { return GetParam().asUser && ::geteuid() == 0; }
    void SetUp() override {
        ProgramRun::SetUp();
        if (asUser() && !userCopy(scratch).error.empty()) GTEST_SKIP() << userCopy(scratch).error;
    }
    // Runs the command line, as an unprivileged user when the case needs one and this is root
    // (on what that user can reach).
    e2e::RunResult runAsCaseUser(std::vector<std::string> argv, e2e::EnvChanges env) {
        if (asUser()) {
            const UserCopy& c = userCopy(scratch);
            for (auto& a : argv) {
                if (a == TINGLI_PROGRAM) a = c.program;
                if (a == TINGLI_SAVE_TOOL) a = c.saveTool;
                if (a == TINGLI_TEST_ASSETS) a = c.assets;
            }
            env["LSAN_OPTIONS"] = c.lsanOptions;
            argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                       "--clear-groups", "--"});
        }
        return e2e::run(argv, env, scratch, kTimeLimit);
    }
    std::string insideReason() const {
        return GetParam().inside ? GetParam().inside : GetParam().reason;
    }
    // The scratch folder is the test's (root's); the unprivileged user writes its output there.
    void openScratch() {
        if (GetParam().asUser && ::geteuid() == 0)
            fs::permissions(scratch, fs::perms::all, fs::perm_options::add);
    }
};

TEST_P(RefusedPathRun, TheDataFolderIsOneLineAndTheGameRunsWithoutSaving) {
    const fs::path folder = refusedFolder();
    openScratch();
    auto r = runAsCaseUser({TINGLI_PROGRAM, "--headless", "--data-dir", folder.string(), "--assets",
                            TINGLI_TEST_ASSETS, "--script", script({"wait 0.5", "quit"}).string()},
                           kHeadlessEnv);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("script done"), std::string::npos) << r.out;
    const std::string line = "cannot use the data folder " + folder.string() + " (" +
                             GetParam().reason + "); the game runs, but its progress";
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_EQ(linesWith(r.err, folder.string()), 1u) << "one line names the folder:\n" << r.err;
}

TEST_P(RefusedPathRun, ASettingsFileThereIsOneLineAndIgnored) {
    const fs::path folder = refusedFolder();
    openScratch();
    const fs::path settings = folder / "settings.json";
    auto env = kHeadlessEnv;
    env["TINGLI_SETTINGS"] = settings.string();
    auto r = runAsCaseUser({TINGLI_PROGRAM, "--headless", "--data-dir", (scratch / "data").string(),
                            "--assets", TINGLI_TEST_ASSETS, "--script", script({"quit"}).string()},
                           env);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("settings file " + settings.string() + " cannot be read ("),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(insideReason()), std::string::npos) << r.err;
    EXPECT_EQ(linesWith(r.err, settings.string()), 1u) << r.err;
}

TEST_P(RefusedPathRun, TheSaveToolAnswersInOneLine) {
    const fs::path folder = refusedFolder();
    openScratch();
    const fs::path save = folder / "cd.txt";
    std::ofstream(scratch / "in.json")
        << R"({"音感关卡": {}, "节奏感关卡": {}, "闯关字典": [], "当前闯关索引": null})";
    for (std::vector<std::string> args :
         {std::vector<std::string>{"check", save.string()},
          {"show", save.string()},
          {"write", (scratch / "in.json").string(), save.string()}}) {
        SCOPED_TRACE(args[0]);
        args.insert(args.begin(), TINGLI_SAVE_TOOL);
        auto r = runAsCaseUser(args, {});
        EXPECT_EQ(r.signal, 0) << r.err;
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(insideReason()), std::string::npos) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedPathRun, ::testing::ValuesIn(kRefused),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             std::replace_if(
                                 n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return n;
                         });

class HostileMachineRun : public e2e::ProgramRun {
  protected:
    fs::path data() const { return scratch / "data"; }

    // Starts the program on `env` with a script that runs far longer than the test, waits for
    // its first dump, sends `signal` and returns how the run ended.
    e2e::RunResult signalled(int signal, const e2e::EnvChanges& env, bool headless) {
        const fs::path ready = scratch / "ready.json";
        std::vector<std::string> argv = {
            TINGLI_PROGRAM,
            "--data-dir",
            data().string(),
            "--assets",
            TINGLI_TEST_ASSETS,
            "--script",
            script({"dump " + ready.string(), "wait 100000", "quit"}).string()};
        if (headless) argv.insert(argv.begin() + 1, "--headless");
        e2e::RunResult r;
        std::thread running([&] { r = e2e::run(argv, env, scratch, kTimeLimit); });
        // The running copy's id is in its lock file.
        long pid = 0;
        for (int i = 0; i < 1500 && pid <= 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!fs::exists(ready)) continue;
            std::ifstream(data() / "tingli.lock") >> pid;
        }
        if (pid > 0) ::kill(static_cast<pid_t>(pid), signal);
        running.join();
        EXPECT_GT(pid, 0) << "the program did not start: " << r.err;
        return r;
    }
};

// SIGTERM, SIGINT, SIGHUP and SIGQUIT end the game as closing its window does: a clean exit, the
// run said to have stopped with the script unfinished, never "script done".
TEST_F(HostileMachineRun, EndingSignalsEndTheGameCleanly) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    const struct {
        int signal;
        bool headless;
    } cases[] = {{SIGHUP, true},   {SIGTERM, true}, {SIGQUIT, true}, {SIGHUP, false},
                 {SIGTERM, false}, {SIGINT, false}, {SIGQUIT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) +
                     (c.headless ? ", headless" : ", in a window"));
        fs::remove(scratch / "ready.json");
        auto env = e2e::windowEnv(x);
        if (!c.headless) {  // the X and GL libraries unload with memory held
            const char* given = std::getenv("LSAN_OPTIONS");
            env["LSAN_OPTIONS"] = (given && *given ? std::string(given) + ":" : "") + "exitcode=0";
        }
        auto r = signalled(c.signal, c.headless ? kHeadlessEnv : env, c.headless);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.signal, 0) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("tingli: ending on signal " + std::to_string(c.signal)),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.out.find("script stopped before its end"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("script done"), std::string::npos) << r.out;
    }
}

// When the X server goes away under the window, the program says so in a line of its own.
TEST_F(HostileMachineRun, ADisplayThatGoesAwayIsOneLineOfOurs) {
    auto x = std::make_unique<e2e::VirtualDisplay>(scratch);
    ASSERT_FALSE(x->display().empty()) << x->error();
    const fs::path ready = scratch / "ready.json";
    auto lines = script({"dump " + ready.string(), "wait 100000", "quit"});
    e2e::RunResult r;
    auto env = e2e::windowEnv(*x);
    const char* given = std::getenv("LSAN_OPTIONS");
    env["LSAN_OPTIONS"] = (given && *given ? std::string(given) + ":" : "") + "exitcode=0";
    std::thread running([&] {
        r = e2e::run({TINGLI_PROGRAM, "--data-dir", data().string(), "--assets", TINGLI_TEST_ASSETS,
                      "--script", lines.string()},
                     env, scratch, kTimeLimit);
    });
    for (int i = 0; i < 1500 && !fs::exists(ready); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    x.reset();
    running.join();
    EXPECT_FALSE(r.timedOut) << r.err;
    EXPECT_NE(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("tingli: the display went away"), std::string::npos) << r.err;
}

// Without a display to open (none named, or one that does not answer) the window run says so
// and ends, and never that a display went away, as none was ever there.
TEST_F(HostileMachineRun, NoDisplayIsSaidAsSuchNotAsOneThatWentAway) {
    const std::optional<std::string> none, dead = std::string(":12345");
    for (const auto& display : {none, dead}) {
        SCOPED_TRACE(display.value_or("no DISPLAY"));
        auto r = e2e::run({TINGLI_PROGRAM, "--data-dir", data().string(), "--assets",
                           TINGLI_TEST_ASSETS, "--script", script({"quit"}).string()},
                          {{"DISPLAY", display},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"SDL_VIDEODRIVER", std::nullopt},
                           {"SDL_AUDIODRIVER", "dummy"}},
                          scratch, kTimeLimit);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("(try --headless)"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("went away"), std::string::npos) << r.err;
    }
}

// Under a file-size limit the game is not killed by SIGXFSZ: a write over the limit fails as on
// a full disk, the old file kept and the temporary removed (a dump is written the way a save is).
TEST_F(HostileMachineRun, AFileSizeLimitFailsAWriteAndTheGameGoesOn) {
    const fs::path out = scratch / "out";
    fs::create_directories(out);
    std::ofstream(out / "dump.json") << "old";
    auto r = e2e::run({"/usr/bin/prlimit", "--fsize=2048", "--", TINGLI_PROGRAM, "--headless",
                       "--data-dir", data().string(), "--assets", TINGLI_TEST_ASSETS, "--script",
                       script({"dump " + (out / "dump.json").string(), "quit"}).string()},
                      kHeadlessEnv, scratch, kTimeLimit);
    EXPECT_EQ(r.signal, 0) << "killed by signal " << r.signal << ": " << r.err;
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    std::ifstream in(out / "dump.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// With no CJK font every caption would be blank: in a window the program names the package to
// install, in a line and in a message box, and opens no game window (the box waits for the user,
// so the run ends by the time limit here).
TEST_F(HostileMachineRun, NoCjkFontIsAMessageBoxNamingThePackage) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    // A fontconfig that knows no font at all.
    fs::create_directories(scratch / "fc-cache");
    std::ofstream(scratch / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << (scratch / "fc-cache").string()
        << "</cachedir></fontconfig>\n";
    auto env = e2e::windowEnv(x, {{"FONTCONFIG_FILE", (scratch / "fonts.conf").string()}});
    const char* given = std::getenv("LSAN_OPTIONS");
    env["LSAN_OPTIONS"] = (given && *given ? std::string(given) + ":" : "") + "exitcode=0";
    e2e::RunResult r;
    std::thread running([&] {
        r = e2e::run(
            {TINGLI_PROGRAM, "--data-dir", data().string(), "--assets", TINGLI_TEST_ASSETS}, env,
            scratch, 8);
    });
    const auto [shown, tree] = x.waitForWindow("缺少中文字体", scratch);
    running.join();
    EXPECT_TRUE(shown) << "no message box among the windows:\n" << tree;
    EXPECT_EQ(tree.find("\"听力训练\":"), std::string::npos) << "a game window opened:\n" << tree;
    EXPECT_NE(r.err.find("tingli: no CJK font installed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("install fonts-noto-cjk"), std::string::npos) << r.err;
    EXPECT_TRUE(r.timedOut) << "the program exited without waiting for the box: " << r.err;
}

// Under a limit on address space the game either runs to its end or says in one line that
// memory ran out and exits with status 1 (never killed or aborted, never running on past a
// routine that ran out), and the save file stays whole; at least one of the limits tried is small
// enough for that. The sanitizers reserve terabytes of address space, so a sanitizer build's
// program cannot run under such a limit.
TEST_F(HostileMachineRun, RunningOutOfMemoryIsOneLineAndStatus1) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "built with AddressSanitizer, which cannot run under a small address-space "
                    "limit; this runs in a build without sanitizers (-DTINGLI_SANITIZE=OFF)";
#endif
    fs::create_directories(data());
    std::ofstream(scratch / "in.json")
        << R"({"音感关卡": {"1": true, "4": true}, "节奏感关卡": {"1": true}, "闯关字典": [], )"
        << R"("当前闯关索引": null})";
    const std::string save = (data() / "cd.txt").string();
    ASSERT_EQ(e2e::run({TINGLI_SAVE_TOOL, "write", (scratch / "in.json").string(), save}, {},
                       scratch, kTimeLimit)
                  .exitCode,
              0);
    // Free play's list, then a challenge run to its end (saved).
    const auto lines =
        script({"click 自由体验", "wait 0.5", "click 选择关卡/返回", "click 闯关模式", "wait 4",
                "click 提交", "wait 0.3", "click 提交", "wait 9", "click 提交", "wait 0.3",
                "click 提交", "wait 0.5", "quit"});
    int ranOut = 0;
    for (int mb : {40, 48, 56, 64, 80, 96, 128}) {
        SCOPED_TRACE(std::to_string(mb) + " MB");
        auto r = e2e::run({"/usr/bin/prlimit", "--as=" + std::to_string(mb << 20), "--",
                           TINGLI_PROGRAM, "--headless", "--data-dir", data().string(), "--assets",
                           TINGLI_TEST_ASSETS, "--script", lines.string()},
                          kHeadlessEnv, scratch, kTimeLimit);
        EXPECT_FALSE(r.timedOut) << r.err;
        EXPECT_EQ(r.signal, 0) << "killed by signal " << r.signal << ": " << r.err;
        // Out of memory in a routine or a frame callback ends the game too, not logged as a
        // failing step while the game runs on.
        EXPECT_EQ(linesWith(r.err, "bad_alloc"), 0u) << r.err;
        if (r.exitCode == 1) {
            ++ranOut;
            EXPECT_EQ(linesWith(r.err, "tingli: out of memory"), 1u) << r.err;
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.err;
        }
        auto check = e2e::run({TINGLI_SAVE_TOOL, "check", save}, {}, scratch, kTimeLimit);
        EXPECT_EQ(check.exitCode, 0) << "the save file is not whole: " << check.err;
    }
    EXPECT_GT(ranOut, 0) << "no limit tried was small enough to run out";
}

}  // namespace
