// The real program on a copy of its asset folder with parts taken away or broken: every asset
// that cannot be loaded is named in one line, once, and the game goes on without it; without
// the home screen's or the canvas's template it says so in a line and exits with status 1 (in a
// window after a message box the player closes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "process.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::kHeadlessEnv;
using e2e::kTimeLimit;
using e2e::linesWith;

class DamagedAssetsRun : public e2e::ProgramRun {
  protected:
    // A fresh copy of the test assets, for a case to damage.
    fs::path copyOfAssets() {
        fs::path to = scratch / "assets";
        fs::remove_all(to);
        fs::copy(TINGLI_TEST_ASSETS, to, fs::copy_options::recursive);
        return to;
    }
    // The texts are the source texts: no language from the machine's locale.
    static e2e::EnvChanges sourceTexts(e2e::EnvChanges env) {
        for (const char* k : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.try_emplace(k, std::nullopt);
        return env;
    }
    e2e::RunResult runOn(const fs::path& assets, const std::vector<std::string>& lines,
                         const e2e::EnvChanges& env = kHeadlessEnv, double limit = kTimeLimit) {
        fs::create_directories(scratch / "data");
        return e2e::run({TINGLI_PROGRAM, "--data-dir", (scratch / "data").string(), "--assets",
                         assets.string(), "--headless", "--script", script(lines).string()},
                        sourceTexts(env), scratch, limit);
    }
};

TEST_F(DamagedAssetsRun, EachAssetThatCannotBeLoadedIsOneLineNamingIt) {
    fs::path assets = copyOfAssets();
    // The level select's row, the history's row, a picture the keys take when judged wrong, and
    // a mark's template that is not JSON.
    const char* const gone[] = {"UI/选关/关卡.json", "UI/历史成绩/成绩.json", "图片/错误白键.svg",
                                "图片/错误黑键.svg"};
    for (const char* f : gone)
        ASSERT_TRUE(fs::remove(assets / f)) << f;
    std::ofstream(assets / "UI/音感测试/错.json") << "{\"name\": ";
    // Free play's list, a challenge run whose pitch level picks four neighbouring keys (at most
    // one of them played: a white and a black key are judged wrong), and the history.
    auto r = runOn(assets, {"click 自由体验", "wait 0.5",     "click 选择关卡/返回",
                            "click 闯关模式", "wait 4",       "click 键盘/1",
                            "click 键盘/2",   "click 键盘/3", "click 键盘/4",
                            "click 提交",     "wait 0.3",     "click 提交",
                            "wait 1",         "wait 8",       "click 提交",
                            "wait 0.3",       "click 提交",   "wait 0.5",
                            "click 历史成绩", "wait 0.5",     "click 历史成绩/返回",
                            "wait 0.3",       "quit"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.signal, 0) << r.err;
    for (const char* f : gone) {
        std::string path = fs::path(f).replace_extension().string();
        EXPECT_EQ(linesWith(r.err, "\"" + path + "\" not found: no " + (assets / path).string()),
                  1u)
            << path << "\n"
            << r.err;
    }
    EXPECT_EQ(linesWith(r.err, (assets / "UI/音感测试/错.json").string() + ": byte"), 1u) << r.err;
    EXPECT_NE(r.out.find("script done"), std::string::npos) << r.out;
}

// The screens everything is reached from: the program ends at once, with status 1 and a line
// naming what is missing; a start scene that cannot be read is the same.
TEST_F(DamagedAssetsRun, WithoutTheHomeScreenOrTheCanvasTheProgramExitsWithALine) {
    const struct {
        const char* file;
        const char* said;
    } cases[] = {
        {"UI/首页/首页.json",
         "tingli: the home screen's template \"UI/首页/首页\" cannot be loaded; the game cannot "
         "run without it"},
        {"UI/画布.json",
         "tingli: the canvas template \"UI/画布\" cannot be loaded; no screen can be shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path assets = copyOfAssets();
        ASSERT_TRUE(fs::remove(assets / c.file));
        auto r = runOn(assets, {"wait 5", "quit"});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.signal, 0) << r.err;
        std::string path = fs::path(c.file).replace_extension().string();
        EXPECT_EQ(linesWith(r.err, "template \"" + path + "\" not found"), 1u) << r.err;
        EXPECT_EQ(linesWith(r.err, c.said), 1u) << r.err;
        EXPECT_EQ(r.out.find("script done"), std::string::npos) << "it ran on:\n" << r.out;
    }
}

// In a window the line is a message box too, which waits for the player (so the run is ended
// by the time limit here).
TEST_F(DamagedAssetsRun, InAWindowAMissingHomeScreenIsAMessageBox) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    fs::path assets = copyOfAssets();
    ASSERT_TRUE(fs::remove(assets / "UI/首页/首页.json"));
    auto env = e2e::windowEnv(x);
    const char* given = std::getenv("LSAN_OPTIONS");  // the X and GL libraries hold memory
    env["LSAN_OPTIONS"] = (given && *given ? std::string(given) + ":" : "") + "exitcode=0";
    fs::create_directories(scratch / "data");
    e2e::RunResult r;
    std::thread running([&] {
        r = e2e::run({TINGLI_PROGRAM, "--data-dir", (scratch / "data").string(), "--assets",
                      assets.string()},
                     sourceTexts(env), scratch, 8);
    });
    const auto [shown, tree] = x.waitForWindow("听力训练：无法启动", scratch);
    running.join();
    EXPECT_TRUE(shown) << "no message box among the windows:\n" << tree;
    EXPECT_NE(r.err.find("tingli: the home screen's template"), std::string::npos) << r.err;
    EXPECT_TRUE(r.timedOut) << "the program exited without waiting for the box: " << r.err;
}

}  // namespace
