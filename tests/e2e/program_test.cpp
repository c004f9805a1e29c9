// The real program, end to end: started headless and in a window on a private X display, driven
// by a script, its screenshots read back by pixel. The home screen must show its six buttons,
// each with a face unlike the background and its caption drawn on it; clicking "闯关模式" must
// bring up the pitch test with its keyboard.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::kHeadlessEnv;
using e2e::kHomeButtons;
using e2e::kTimeLimit;
using e2e::ProgramRun;

TEST_F(ProgramRun, HeadlessHomeScreenShowsTheSixButtonsWithCaptions) {
    auto shot = scratch / "home.png";
    auto r = runProgram({"--headless", "--seed", "7", "--report-startup", "--script",
                         script({"wait 0.5", "screenshot " + shot.string(), "quit"}).string()},
                        kHeadlessEnv);
    auto p = picture(shot);
    EXPECT_EQ(p.width(), 1920);
    EXPECT_EQ(p.height(), 1080);
    expectHomeScreen(p);

    // The start-up report the benchmarks read: once, after the first frame, with the memory.
    auto at = r.out.find("startup: first frame presented after ");
    ASSERT_NE(at, std::string::npos) << r.out;
    double ms = 0;
    long rss = 0, hwm = 0;
    long long wall = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at,
                          "startup: first frame presented after %lf ms (since static "
                          "initialisation); VmRSS %ld kB, VmHWM %ld kB; wall clock %lld ns",
                          &ms, &rss, &hwm, &wall),
              4)
        << r.out;
    EXPECT_GT(ms, 0);
    EXPECT_GT(rss, 1000);
    EXPECT_GT(hwm, 1000);
    EXPECT_GT(wall, 0);
    EXPECT_EQ(r.out.find("startup:", at + 1), std::string::npos) << "reported twice";
}

// Both ways the window draws: as the program picks on a display without direct rendering (SDL's
// software renderer), and GL (Mesa's software rasteriser here) when asked for by name.
TEST_F(ProgramRun, WindowHomeScreenShowsTheSixButtonsWithCaptions) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    const std::optional<std::string> renderers[] = {std::nullopt, "opengl"};
    for (const auto& renderer : renderers) {
        SCOPED_TRACE("renderer " + renderer.value_or("as picked"));
        auto shot = scratch / ("window-" + renderer.value_or("picked") + ".png");
        runProgram(
            {"--script", script({"wait 0.5", "screenshot " + shot.string(), "quit"}).string()},
            e2e::windowEnv(x, {{"SDL_RENDER_DRIVER", renderer}}), true);
        auto p = picture(shot);
        EXPECT_EQ(p.width(), 1280) << "the window's default size";
        EXPECT_EQ(p.height(), 720);
        expectHomeScreen(p);
    }
}

// A window run where SDL finds no session bus: the D-Bus library keeps memory it cannot free,
// which the test configuration's suppressions cover; the run ends with status 0, its summary on
// stdout and no leak report (none of the lenience of the runs above).
TEST_F(ProgramRun, WindowRunWithoutASessionBusEndsCleanly) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    runProgram({"--script", script({"wait 0.5", "quit"}).string()},
               e2e::windowEnv(x, {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}}));
}

TEST_F(ProgramRun, LevelModeOpensThePitchTestKeyboard) {
    std::string error;
    auto panel = e2e::TemplateLayout::load(
        fs::path(TINGLI_TEST_ASSETS) / "UI/音感测试/音感测试.json", &error);
    ASSERT_TRUE(panel) << error;
    auto before = scratch / "before.png", after = scratch / "after.png";
    runProgram({"--headless", "--seed", "7", "--script",
                script({"wait 0.5", "screenshot " + before.string(), "click 闯关模式", "wait 0.5",
                        "screenshot " + after.string(), "quit"})
                    .string()},
               kHeadlessEnv);
    auto home = picture(before), test = picture(after);
    ASSERT_GT(home.width(), 0);
    ASSERT_GT(test.width(), 0);

    // The white keys: below the black keys each one shows its light face.
    auto keys = panel->children({"键盘", "白键"});
    ASSERT_GE(keys.size(), 10u);
    int lightBefore = 0;
    for (auto& key : keys) {
        SCOPED_TRACE("white key " + key);
        auto r = panel->rect({"键盘", "白键", key});
        ASSERT_TRUE(r);
        eng::Rect lower{r->x + r->w * 0.25f, r->y + r->h * 0.2f, r->w * 0.5f, r->h * 0.2f};
        e2e::PixelBox box = test.toPixels(lower);
        e2e::Rgb c = test.mean(box);
        EXPECT_GT(e2e::luma(c), 200) << e2e::describe(c);
        EXPECT_GT(test.shareNear(box, c, 24), 0.9) << "not one even face";
        if (e2e::luma(home.mean(box)) > 200) ++lightBefore;
    }
    EXPECT_LT(lightBefore, static_cast<int>(keys.size()) / 2)
        << "the home screen was already light where the keys are";

    // The submit button under the keyboard, with its caption.
    auto submit = lookAt(test, *panel, {"提交"});
    EXPECT_TRUE(submit.faceShown) << submit.describe();
    EXPECT_TRUE(submit.captionShown) << submit.describe();
}

}  // namespace

// Hostile command lines and scripts: one clear line on stderr and a failing exit, never a hang.
TEST_F(ProgramRun, BadArgumentsAndScriptsFailWithOneLine) {
    fs::path big = scratch / "big.txt";
    {
        std::ofstream out(big);
        for (int i = 0; i < 200000; ++i)
            out << "wait 0.001\n";
    }
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--frame-ms", "40-10"}, 2, "--frame-ms needs"},
        {{"--frame-ms", "nan-nan"}, 2, "--frame-ms needs"},
        {{"--frame-ms", "5-nan"}, 2, "--frame-ms needs"},
        {{"--data-dir", ""}, 2, "--data-dir needs a value, not an empty one"},
        {{"--script", ""}, 2, "--script needs a value, not an empty one"},
        {{"--audio-out", scratch.string()}, 1, ": Is a directory"},
        {{"--audio-out", (scratch / "missing" / "out.wav").string()},
         1,
         "--audio-out: cannot create " + (scratch / "missing" / "out.wav").string() +
             ": No such file or directory"},
        {{"--frames", "-5"}, 2, "--frames needs a count"},
        {{"--seed", "abc"}, 2, "--seed needs a whole number"},
        {{"--bogus"}, 2, "unknown option"},
        {{"--script", "/dev/zero"}, 2, "is not a file"},
        {{"--script", scratch.string()}, 2, "is not a file"},
        {{"--script", (scratch / "missing.txt").string()}, 2, "is not a file"},
        {{"--script", big.string()}, 2, "larger than 1 MiB"},
        {{"--script", script({"click 没有这个按钮", "wobble", "quit"}).string()},
         3,
         "script line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        std::vector<std::string> argv = {TINGLI_PROGRAM, "--headless",
                                         "--data-dir",   (scratch / "data").string(),
                                         "--assets",     TINGLI_TEST_ASSETS};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = e2e::run(argv, kHeadlessEnv, scratch, kTimeLimit);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}
