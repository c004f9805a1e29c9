// Scripts against the real program: clicks by ancestor path and by "#N" in drawing order, keys,
// dumps read back as JSON (the home screen's six buttons, the pitch keys picked), a click that
// waits for its button and one that gives up after five seconds of game time, bad lines named
// with exit status 3, and in a window F11 sent by a script switching to full screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class ScriptRun : public e2e::ProgramRun {
  protected:
    fs::path scriptNamed(const std::string& name, const std::vector<std::string>& lines) {
        fs::path f = scratch / name;
        std::ofstream out(f);
        for (auto& l : lines)
            out << l << "\n";
        return f;
    }
    // A headless run whose exit status the test looks at itself.
    e2e::RunResult runHeadless(const fs::path& scriptFile) {
        return e2e::run(
            {TINGLI_PROGRAM, "--headless", "--seed", "7", "--data-dir", (scratch / "data").string(),
             "--assets", TINGLI_TEST_ASSETS, "--script", scriptFile.string()},
            e2e::kHeadlessEnv, scratch, e2e::kTimeLimit);
    }
    Json readDump(const fs::path& file) {
        std::ifstream in(file);
        Json d = Json::parse(in, nullptr, false);
        if (d.is_discarded() || !d.is_object()) {
            ADD_FAILURE() << file << " is not a JSON object";
            return Json::object();
        }
        // Ids unique, each parent listed before its children.
        std::set<int> ids;
        for (auto& o : d["objects"]) {
            EXPECT_TRUE(ids.insert(o["id"].get<int>()).second) << o.dump();
            if (!o["parent"].is_null()) {
                EXPECT_TRUE(ids.count(o["parent"].get<int>())) << o.dump();
            }
        }
        return d;
    }
    // The objects of the dump named `name`.
    static std::vector<Json> named(const Json& d, const std::string& name) {
        std::vector<Json> out;
        for (auto& o : d["objects"])
            if (o["name"] == name) out.push_back(o);
        return out;
    }
    static Json one(const Json& d, const std::string& name) {
        auto all = named(d, name);
        EXPECT_EQ(all.size(), 1u) << name;
        return all.empty() ? Json::object() : all[0];
    }
    static std::vector<Json> childrenOf(const Json& d, const Json& parent) {
        std::vector<Json> out;
        for (auto& o : d["objects"])
            if (o["parent"] == parent["id"]) out.push_back(o);
        return out;
    }
    // The home screen's six buttons: under the home panel, captions their names, placed where
    // the template puts them (canvas pixels from the top left).
    void expectHomeButtons(const Json& d) {
        Json panel = one(d, "UI/首页/首页");
        for (const char* name : e2e::kHomeButtons) {
            SCOPED_TRACE(name);
            Json b = one(d, name);
            EXPECT_EQ(b["parent"], panel["id"]);
            ASSERT_TRUE(b.contains("button")) << b.dump();
            EXPECT_EQ(b["button"]["interactable"], true);
            auto kids = childrenOf(d, b);
            ASSERT_EQ(kids.size(), 1u) << b.dump();
            EXPECT_EQ(kids[0]["text"], name);
            auto r = homeLayout.rect({name});
            ASSERT_TRUE(r);
            const double expected[] = {r->x, 1080 - r->y - r->h, r->w, r->h};
            for (size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(b["rect"][i].get<double>(), expected[i], 0.5) << b["rect"].dump();
        }
    }
    static double virtualSeconds(const std::string& out) {
        long frames = 0;
        double seconds = -1;
        auto at = out.find("tingli: ran ");
        if (at == std::string::npos ||
            std::sscanf(out.c_str() + at, "tingli: ran %ld frames (%lf s", &frames, &seconds) != 2)
            ADD_FAILURE() << "no run summary in:\n" << out;
        return seconds;
    }
};

double wallNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

TEST_F(ScriptRun, HeadlessClicksByPathAndIndexKeysAndDumps) {
    const fs::path home = scratch / "home.json", listening = scratch / "listening.json",
                   picked = scratch / "picked.json";
    double before = wallNow();
    runProgram({"--headless", "--seed", "7", "--script",
                scriptNamed("play.txt",
                            {
                                "dump " + home.string(),  // no wait: the first frame
                                "click 首页/闯关模式",    // an ancestor, by its last part
                                "click 键盘/20",          // shown a frame later; not playable yet
                                "dump " + listening.string(),
                                "wait 4.5",                  // the countdown and the note
                                "click 音感测试/键盘/*#16",  // 15 white keys first: black 2
                                "click 白键/20",
                                // Keys of no meaning here (Return would submit).
                                "key Escape",
                                "key Keypad 0",
                                "dump " + picked.string(),
                                "quit",
                            })
                    .string()},
               e2e::kHeadlessEnv);
    double after = wallNow();

    Json h = readDump(home);
    EXPECT_EQ(h["time"], 0.0) << "written in the first frame";
    EXPECT_GE(h["wall"].get<double>(), before - 1e-6);
    EXPECT_LE(h["wall"].get<double>(), after + 1e-6);
    expectHomeButtons(h);
    EXPECT_TRUE(named(h, "提交").empty()) << "the pitch test before its click";

    Json l = readDump(listening);
    EXPECT_GT(l["time"].get<double>(), 0);
    EXPECT_EQ(one(l, "提交")["button"]["interactable"], false) << "during the countdown";
    EXPECT_EQ(one(l, "20")["sprite"], "图片/白键") << "a key clicked while listening is not picked";
    expectHomeButtons(l);  // still there, under the test

    Json p = readDump(picked);
    EXPECT_GE(p["time"].get<double>(), 4.5);
    EXPECT_EQ(one(p, "提交")["button"]["interactable"], true);
    EXPECT_EQ(one(p, "2")["sprite"], "图片/选中黑键");
    EXPECT_EQ(one(p, "20")["sprite"], "图片/选中白键");
    for (const char* other : {"1", "3", "4", "19", "21", "22", "25"})
        EXPECT_EQ(one(p, other)["sprite"].get<std::string>().find("选中"), std::string::npos)
            << other << " was not clicked";
}

TEST_F(ScriptRun, AClickGivesUpAfterFiveSecondsOfGameTimeAndTheScriptGoesOn) {
    const fs::path after = scratch / "after.json";
    auto r = runHeadless(scriptNamed("gives-up.txt", {"click 没有这个按钮", "click 闯关模式",
                                                      "dump " + after.string(), "quit"}));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("script line 1 (click 没有这个按钮): no shown button matches"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("script with errors"), std::string::npos) << r.out;
    double t = virtualSeconds(r.out);
    EXPECT_GE(t, 5.0) << "gave up early";
    EXPECT_LT(t, 6.0);
    Json d = readDump(after);
    EXPECT_EQ(named(d, "提交").size(), 1u) << "line 2 still ran: the pitch test is up";
}

TEST_F(ScriptRun, BadLinesAreNamedAndTheExitStatusIsThree) {
    const std::vector<std::string> bad = {
        "key Nope",
        "key",
        "click 键盘//20",
        "click 提交#0",
        "click 提交#x",
        "click 体验*",
        "dump " + (scratch / "missing" / "d.json").string(),
        "dump",
        "frobnicate",
    };
    auto lines = bad;
    lines.push_back("key Return");
    lines.push_back("quit");
    auto r = runHeadless(scriptNamed("bad.txt", lines));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    for (size_t i = 0; i < bad.size(); ++i) {
        std::string head = "script line " + std::to_string(i + 1) + " (" + bad[i] + "): ";
        auto at = r.err.find(head);
        EXPECT_NE(at, std::string::npos) << head << "\n" << r.err;
        if (at != std::string::npos) {
            EXPECT_EQ(r.err.find(head, at + 1), std::string::npos) << "named twice";
        }
    }
    EXPECT_EQ(r.err.find("script line " + std::to_string(bad.size() + 1)), std::string::npos)
        << "key Return is a good line:\n"
        << r.err;
    EXPECT_LT(virtualSeconds(r.out), 1.0) << "no bad line waits";
}

// In a window the key takes SDL's own event queue: F11 switches to full screen, so the window
// fills the display and the next screenshot has the display's size. The dump stays in canvas
// pixels whatever the window's size.
TEST_F(ScriptRun, WindowF11FromAScriptSwitchesToFullScreen) {
    e2e::VirtualDisplay x(scratch, "1600x900x24");
    ASSERT_FALSE(x.display().empty()) << x.error();
    const fs::path windowed = scratch / "windowed.png", full = scratch / "full.png",
                   dump = scratch / "window.json";
    runProgram({"--script", scriptNamed("window.txt", {"screenshot " + windowed.string(), "key F11",
                                                       "wait 1", "screenshot " + full.string(),
                                                       "dump " + dump.string(), "quit"})
                                .string()},
               e2e::windowEnv(x), true);
    auto w = picture(windowed), f = picture(full);
    EXPECT_EQ(w.width(), 1280);
    EXPECT_EQ(w.height(), 720);
    EXPECT_EQ(f.width(), 1600) << "F11 did not reach the window";
    EXPECT_EQ(f.height(), 900);
    expectHomeScreen(f);
    expectHomeButtons(readDump(dump));
}

}  // namespace
