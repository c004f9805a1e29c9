// Two copies of the real program on one data folder: the second says so (in a window, in a
// message box too), names the folder, exits with its own status and touches no file there; a
// start removes the temporaries that killed writes left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "process.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::kHeadlessEnv;
using e2e::kTimeLimit;
using e2e::linesWith;
using e2e::ProgramRun;

// Every entry of `dir` with its bytes, to see that nothing changed.
std::map<std::string, std::string> contents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return out;
}

// The id of a process that has ended (and been reaped): a killed writer's.
long endedProcess() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

bool waitFor(const fs::path& file, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class DataFolderRun : public ProgramRun {
  protected:
    fs::path data() const { return scratch / "data"; }

    // The program on the test's data folder, outside the fixture's clean-run checks.
    e2e::RunResult runAgain(std::vector<std::string> args, const e2e::EnvChanges& env,
                            const std::string& tag, double limit = kTimeLimit) {
        std::vector<std::string> argv = {TINGLI_PROGRAM, "--data-dir", data().string(), "--assets",
                                         TINGLI_TEST_ASSETS};
        argv.insert(argv.end(), args.begin(), args.end());
        fs::create_directories(scratch / tag);
        return e2e::run(argv, env, scratch / tag, limit);
    }

    // Starts the first copy in a window on the real clock, holding the folder for `seconds`;
    // returns once it has drawn its first frames.
    void startFirstCopy(const e2e::VirtualDisplay& x, double seconds) {
        windowEnv = e2e::windowEnv(x);
        auto ready = scratch / "ready.json";
        auto lines = script({"dump " + ready.string(), "wait " + std::to_string(seconds), "quit"});
        first = std::thread([this, lines] {
            firstRun = runProgram({"--script", lines.string()}, windowEnv, true);
        });
        ASSERT_TRUE(waitFor(ready, kTimeLimit)) << "the first copy did not start";
    }
    // A test joins the first copy itself while its display is up; this is for an early return.
    void TearDown() override {
        if (first.joinable()) first.join();
        ProgramRun::TearDown();
    }

    void expectRefused(const e2e::RunResult& r) {
        EXPECT_EQ(r.exitCode, 4) << r.err;
        EXPECT_NE(r.err.find("tingli: another copy of the game (process "), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("is already running on the data folder " + data().string()),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("ran "), std::string::npos) << "the second copy ran: " << r.out;
    }

    e2e::EnvChanges windowEnv;
    std::thread first;
    e2e::RunResult firstRun;
};

TEST_F(DataFolderRun, ASecondCopyIsRefusedAndTouchesNothingThenTheFolderIsFreeAgain) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    ASSERT_NO_FATAL_FAILURE(startFirstCopy(x, 4));

    // A temporary of a killed write, left after the first copy's start: the second copy must not
    // clean it up (it holds no lock); the next copy alone does.
    const std::string stale = "cd.txt.tmp-" + std::to_string(endedProcess()) + "-1";
    std::ofstream(data() / stale) << "half a save";
    const auto before = contents(data());
    ASSERT_TRUE(before.count("tingli.lock"));

    auto second = runAgain({"--headless", "--frames", "5"}, kHeadlessEnv, "second");
    expectRefused(second);
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    EXPECT_EQ(contents(data()), before);

    first.join();
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.err;

    // The lock went with the first copy: a new start runs and removes the stale temporary.
    auto third = runProgram({"--headless", "--script", script({"quit"}).string()}, kHeadlessEnv);
    EXPECT_NE(third.err.find("removed 1 stale temporary file(s) from " + data().string()),
              std::string::npos)
        << third.err;
    EXPECT_FALSE(fs::exists(data() / stale));
}

// In a window the refusal is also a message box, shown before the program exits (it waits for
// the user to close it, so the run is ended by the time limit here), and the second copy opens
// no game window of its own.
TEST_F(DataFolderRun, ASecondCopyInAWindowShowsAMessageBox) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    ASSERT_NO_FATAL_FAILURE(startFirstCopy(x, 12));

    e2e::RunResult second;
    std::thread waiting([&] { second = runAgain({}, windowEnv, "second", 8); });
    // The box's title names the refusal; the game's window has another.
    const auto [shown, tree] = x.waitForWindow("已在运行", scratch);
    waiting.join();
    first.join();  // before the display goes
    EXPECT_TRUE(shown) << "no message box among the windows:\n" << tree;
    size_t gameWindows = 0;
    for (size_t at = 0; (at = tree.find("\"听力训练\":", at)) != std::string::npos; ++at)
        ++gameWindows;
    EXPECT_EQ(gameWindows, 1u) << "only the first copy has a game window:\n" << tree;
    EXPECT_NE(second.err.find("is already running on the data folder " + data().string()),
              std::string::npos)
        << second.err;
    EXPECT_TRUE(second.timedOut) << "the program exited without waiting for the box";
}

// The save file a named pipe and the preferences a folder: the start neither blocks nor fails;
// each is named for what it is in one line and moved aside as it is.
TEST_F(DataFolderRun, ASaveFileThatIsAPipeAndPreferencesThatAreAFolderDoNotStopTheStart) {
    ASSERT_EQ(::mkfifo((data() / "cd.txt").c_str(), 0644), 0);
    fs::create_directories(data() / "prefs.json" / "inside");
    auto r = runAgain({"--headless", "--script", script({"wait 0.5", "quit"}).string()},
                      kHeadlessEnv, "hostile");
    EXPECT_FALSE(r.timedOut) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("save file " + (data() / "cd.txt").string() +
                         " is unreadable (it is a named pipe (FIFO))"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("preferences file " + (data() / "prefs.json").string() +
                         " cannot be read (it is a folder, not a file)"),
              std::string::npos)
        << r.err;
    std::map<std::string, fs::file_type> aside;
    for (auto& e : fs::directory_iterator(data())) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("cd.txt.unreadable-") || name.starts_with("prefs.json.corrupt-"))
            aside[name.substr(0, name.find('.', name.find('.') + 1))] = e.symlink_status().type();
    }
    EXPECT_EQ(aside["cd.txt"], fs::file_type::fifo);
    EXPECT_EQ(aside["prefs.json"], fs::file_type::directory);
}

// The save tool beside a running game: its write would be replaced by the game's next save, so
// it is refused with the game's own words and status; --force writes anyway. Once the game has
// gone the folder is free to the tool again.
TEST_F(DataFolderRun, TheSaveToolDoesNotWriteUnderARunningGame) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    ASSERT_NO_FATAL_FAILURE(startFirstCopy(x, 4));
    std::ofstream(scratch / "in.json")
        << R"({"音感关卡": {"4": true}, "节奏感关卡": {}, "闯关字典": [], "当前闯关索引": null})";
    std::ofstream(data() / "cd.txt") << "the game's";
    const std::string save = (data() / "cd.txt").string();
    fs::create_directories(scratch / "tool");
    auto write = [&](std::vector<std::string> extra) {
        std::vector<std::string> argv = {TINGLI_SAVE_TOOL, "write"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back((scratch / "in.json").string());
        argv.push_back(save);
        return e2e::run(argv, {}, scratch / "tool", kTimeLimit);
    };
    auto refused = write({});
    EXPECT_EQ(refused.exitCode, 4) << refused.err;
    EXPECT_NE(refused.err.find("another copy of the game (process "), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("is already running on the data folder " + data().string()),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    std::ifstream in(save);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the game's");

    auto forced = write({"--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    first.join();
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.err;

    std::ofstream(data() / "cd.txt") << "the game's";
    auto after = write({});
    EXPECT_EQ(after.exitCode, 0) << after.err;
    auto shown = e2e::run({TINGLI_SAVE_TOOL, "show", save}, {}, scratch / "tool", kTimeLimit);
    EXPECT_NE(shown.out.find("\"4\": true"), std::string::npos) << shown.out << shown.err;
}

// A data folder deleted while the game runs is made again by the next save, and the game takes
// its lock there again: a second copy started then is still refused.
TEST_F(DataFolderRun, AVanishedDataFolderIsLockedAgainWhenASaveMakesItAgain) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    auto env = e2e::windowEnv(x);
    const char* given = std::getenv("LSAN_OPTIONS");  // the X and GL libraries hold memory
    env["LSAN_OPTIONS"] = (given && *given ? std::string(given) + ":" : "") + "exitcode=0";
    const fs::path ready = scratch / "ready.json", saved = scratch / "saved.json";
    // A challenge run failed at both tests: its end is saved.
    auto lines = script({"dump " + ready.string(), "wait 1.5", "click 闯关模式", "wait 4",
                         "click 提交", "wait 0.3", "click 提交", "wait 8", "click 提交", "wait 0.3",
                         "click 提交", "wait 0.5", "dump " + saved.string(), "wait 3", "quit"});
    first = std::thread([&] {
        firstRun = runAgain({"--script", lines.string()}, env, "first", 2 * kTimeLimit);
    });
    ASSERT_TRUE(waitFor(ready, kTimeLimit)) << "the game did not start";
    ASSERT_TRUE(fs::exists(data() / "tingli.lock"));
    fs::remove_all(data());
    ASSERT_TRUE(waitFor(saved, 2 * kTimeLimit)) << "the run did not end";
    EXPECT_TRUE(fs::is_regular_file(data() / "cd.txt"));
    long pid = 0;
    std::ifstream(data() / "tingli.lock") >> pid;
    EXPECT_GT(pid, 0) << "no lock file in the folder made again";

    auto second = runAgain({"--headless", "--frames", "5"}, kHeadlessEnv, "second");
    expectRefused(second);
    EXPECT_NE(second.err.find("(process " + std::to_string(pid) + ")"), std::string::npos)
        << second.err;

    first.join();
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.err;
    EXPECT_NE(firstRun.err.find("the data folder " + data().string() + " had gone"),
              std::string::npos)
        << firstRun.err;
    EXPECT_EQ(linesWith(firstRun.err,
                        "tingli: took the lock " + (data() / "tingli.lock").string() + " again"),
              1u)
        << firstRun.err;
}

}  // namespace
