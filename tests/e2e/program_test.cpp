// The real program, end to end: started headless and in a window on a private X display, driven
// by a script, its screenshots read back by pixel. The home screen must show its six buttons,
// each with a face unlike the background and its caption drawn on it; clicking "闯关模式" must
// bring up the pitch test with its keyboard.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "process.h"
#include "screen_check.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTimeLimit = 20;  // seconds for one run of the program

// The home screen's buttons; each one's caption is its own name.
const char* const kHomeButtons[] = {"闯关模式", "自由体验",     "历史成绩",
                                    "开发人员", "支持一下作者", "一键加群"};

class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        scratch = fs::temp_directory_path() /
                  ("tingli-e2e-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(scratch / "data");
        std::string error;
        auto home =
            e2e::TemplateLayout::load(fs::path(TINGLI_TEST_ASSETS) / "UI/首页/首页.json", &error);
        ASSERT_TRUE(home) << error;
        homeLayout = std::move(*home);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(scratch, ec);  // kept for a look when something failed
    }

    fs::path script(const std::vector<std::string>& lines) {
        fs::path f = scratch / "script.txt";
        std::ofstream out(f);
        for (auto& l : lines)
            out << l << "\n";
        return f;
    }

    // Runs the program with a fresh data folder; the run must end by itself, cleanly.
    // `systemLeaks`: leak reports none of whose allocations pass through the program's own code
    // are let through (the X and GL libraries behind a window unload with memory still held, so
    // their reports cannot be suppressed by name).
    e2e::RunResult runProgram(std::vector<std::string> args, e2e::EnvChanges env,
                              bool systemLeaks = false) {
        std::vector<std::string> argv = {TINGLI_PROGRAM, "--data-dir", (scratch / "data").string(),
                                         "--assets", TINGLI_TEST_ASSETS};
        argv.insert(argv.end(), args.begin(), args.end());
        if (systemLeaks) env["LSAN_OPTIONS"] = "exitcode=0";
        auto r = e2e::run(argv, env, scratch, kTimeLimit);
        expectClean(r, systemLeaks);
        return r;
    }

    static void expectClean(const e2e::RunResult& r, bool systemLeaks) {
        EXPECT_FALSE(r.timedOut) << "still running after " << kTimeLimit << " s; stderr:\n"
                                 << r.err;
        EXPECT_EQ(r.signal, 0) << "killed by signal " << r.signal << "; stderr:\n" << r.err;
        EXPECT_EQ(r.exitCode, 0) << "stderr:\n" << r.err;
        std::string err = r.err;
        if (systemLeaks) {
            auto at = err.find("ERROR: LeakSanitizer");
            if (at != std::string::npos) {
                auto leaks = e2e::leakReports(err.substr(at));
                EXPECT_FALSE(leaks.empty()) << "a leak report without leaks:\n" << r.err;
                for (auto& leak : leaks)
                    EXPECT_FALSE(e2e::mentionsAny(leak, {TINGLI_PROGRAM, TINGLI_SOURCE_DIR}))
                        << "the program leaks:\n"
                        << leak;
                size_t lineStart = err.rfind('\n', at);
                err.erase(lineStart == std::string::npos ? 0 : lineStart);  // the report is last
            }
        }
        for (const char* bad : {"error:", "runtime error", "AddressSanitizer", "LeakSanitizer"})
            EXPECT_EQ(err.find(bad), std::string::npos) << "stderr has \"" << bad << "\":\n"
                                                        << r.err;
        EXPECT_NE(r.out.find("script done"), std::string::npos) << "stdout:\n" << r.out;
    }

    e2e::Picture picture(const fs::path& file) {
        std::string error;
        auto p = e2e::Picture::load(file, &error);
        if (!p) ADD_FAILURE() << error;
        return p ? std::move(*p) : e2e::Picture{};
    }

    // The face and caption of the template's button `name` (a child of the root) in `p`.
    e2e::ButtonLook lookAt(const e2e::Picture& p, const e2e::TemplateLayout& t,
                           const std::vector<std::string>& button,
                           const eng::Rect* moveTo = nullptr) {
        auto textPath = button;
        textPath.push_back(t.children(button).at(0));
        const auto* text = t.component(textPath, "Text");
        auto rect = t.rect(button), textRect = t.rect(textPath);
        if (!text || !rect || !textRect) {
            ADD_FAILURE() << button.back() << " has no caption the test can place";
            return {};
        }
        auto colour = e2e::parseColour(text->value("color", ""));
        if (!colour) ADD_FAILURE() << button.back() << ": caption colour unreadable";
        eng::Rect box = e2e::captionBox(*textRect, e2e::codePoints(text->value("text", "")),
                                        text->value("fontSize", 36));
        if (moveTo) {  // the same shapes elsewhere: for the negative control
            box.x += moveTo->x - rect->x, box.y += moveTo->y - rect->y;
            rect = *moveTo;
        }
        return e2e::lookAtButton(p, p.toPixels(*rect), p.toPixels(box),
                                 colour.value_or(e2e::Rgb{}));
    }

    void expectHomeScreen(const e2e::Picture& p) {
        ASSERT_GT(p.width(), 0);
        for (const char* name : kHomeButtons) {
            SCOPED_TRACE(name);
            const auto* text = homeLayout.component({name, "文本"}, "Text");
            ASSERT_NE(text, nullptr) << "the template lost the button";
            EXPECT_EQ(text->value("text", ""), name) << "captions are the buttons' names";
            auto look = lookAt(p, homeLayout, {name});
            EXPECT_TRUE(look.faceShown) << look.describe();
            EXPECT_TRUE(look.captionShown) << look.describe();
        }
        // Negative control: the first button's shapes moved up into empty background, between
        // the subtitle and the buttons, must not look like a button.
        eng::Rect empty = *homeLayout.rect({kHomeButtons[0]});
        empty.y += 180;
        auto none = lookAt(p, homeLayout, {kHomeButtons[0]}, &empty);
        EXPECT_FALSE(none.faceShown) << none.describe();
        EXPECT_FALSE(none.captionShown) << none.describe();
    }

    fs::path scratch;
    e2e::TemplateLayout homeLayout;
};

// A headless run needs no display at all.
const e2e::EnvChanges kHeadlessEnv = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};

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
            {{"DISPLAY", x.display()},
             {"WAYLAND_DISPLAY", std::nullopt},
             {"SDL_VIDEODRIVER", "x11"},
             {"SDL_AUDIODRIVER", "dummy"},
             {"SDL_RENDER_DRIVER", renderer}},
            true);
        auto p = picture(shot);
        EXPECT_EQ(p.width(), 1280) << "the window's default size";
        EXPECT_EQ(p.height(), 720);
        expectHomeScreen(p);
    }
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
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--frame-ms", "40-10"}, 2, "--frame-ms needs"},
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
