// The fixture of the end-to-end tests: a scratch folder per test, the real program run with a
// fresh data folder and a script, a clean end checked, screenshots looked at.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/wav.h"
#include "process.h"
#include "screen_check.h"

namespace e2e {

namespace fs = std::filesystem;

inline constexpr double kTimeLimit = 20;  // seconds for one run of the program

// How many lines of `text` hold `needle`.
inline size_t linesWith(const std::string& text, const std::string& needle) {
    size_t n = 0, at = 0;
    while ((at = text.find(needle, at)) != std::string::npos) {
        ++n;
        at = text.find('\n', at);
        if (at == std::string::npos) break;
    }
    return n;
}

// The home screen's buttons; each one's caption is its own name.
inline const char* const kHomeButtons[] = {"闯关模式", "自由体验",     "历史成绩",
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
        // The texts are the source texts unless a test asks for a language.
        for (const char* k : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.try_emplace(k, std::nullopt);
        if (systemLeaks) {  // keeps the test configuration's suppressions
            const char* given = std::getenv("LSAN_OPTIONS");
            env["LSAN_OPTIONS"] =
                (given && *given ? std::string(given) + ":" : std::string()) + "exitcode=0";
        }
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

// The first channel of a WAV file the program wrote (--audio-out); empty, and a failure, when
// it does not read.
inline std::vector<float> monoOf(const fs::path& wav) {
    std::string error;
    auto mix = eng::readWav(wav, &error);
    EXPECT_NE(mix, nullptr) << error;
    std::vector<float> mono;
    if (mix)
        for (size_t i = 0; i < mix->samples.size(); i += size_t(mix->channels))
            mono.push_back(mix->samples[i]);
    return mono;
}

// A window run on the private display `x`: SDL on X11 and the dummy sound device, then `more`.
inline e2e::EnvChanges windowEnv(const e2e::VirtualDisplay& x, const e2e::EnvChanges& more = {}) {
    e2e::EnvChanges env = {{"DISPLAY", x.display()},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"SDL_VIDEODRIVER", "x11"},
                           {"SDL_AUDIODRIVER", "dummy"}};
    for (const auto& [k, v] : more)
        env[k] = v;
    return env;
}

// A headless run needs no display at all.
inline const e2e::EnvChanges kHeadlessEnv = {{"DISPLAY", std::nullopt},
                                             {"WAYLAND_DISPLAY", std::nullopt}};

}  // namespace e2e
