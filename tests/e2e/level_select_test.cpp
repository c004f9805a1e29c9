// The level select in the real program: opened from the home screen by a script, headless at
// 1920 x 1080 and in a window at 1280 x 720. Its rows and covers are read from a dump, their
// try buttons looked at in the screenshots; a permanent unlock is in what the save tool prints
// and still there when the program starts again, a one-try unlock in neither. The screenshots are
// kept in the build folder under "screenshots/".
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramRun;
using nlohmann::json;

const e2e::Rgb kTryFace{0x7F, 0xC8, 0xA9};  // the try button's face colour

// One row as the dump shows it.
struct ShownRow {
    eng::Rect tryButton;  // canvas rectangle, y up
    bool covered = false;
    std::string cover;  // the cover's caption
};

// Rows by test ("音感测试", "节奏感测试") and level, read from a dump.
using ShownRows = std::map<std::string, std::map<int, ShownRow>>;

eng::Rect canvasRect(const json& o) {
    const json& r = o.at("rect");
    float x = r[0], y = r[1], w = r[2], h = r[3];
    return {x, 1080 - y - h, w, h};
}

ShownRows readRows(const fs::path& dump) {
    std::ifstream in(dump);
    json d = json::parse(in);
    std::map<long, const json*> byId;
    for (const json& o : d.at("objects"))
        byId[o.at("id").get<long>()] = &o;
    auto parentOf = [&](const json& o) -> const json* {
        if (o.at("parent").is_null()) return nullptr;
        return byId.at(o.at("parent").get<long>());
    };
    // The row an object belongs to, and the test of its column.
    auto rowOf = [&](const json& o, std::string* test) -> const json* {
        for (const json* p = parentOf(o); p; p = parentOf(*p)) {
            const json* column = parentOf(*p);
            if (p->at("name") == "关卡" && column &&
                (column->at("name") == "音感测试" || column->at("name") == "节奏感测试")) {
                *test = column->at("name");
                return p;
            }
        }
        return nullptr;
    };
    std::map<const json*, int> levels;
    for (const json& o : d.at("objects")) {
        std::string test;
        const json* row = rowOf(o, &test);
        if (row && o.at("name") == "关卡" && parentOf(o) == row) {
            std::string t = o.value("text", "");
            levels[row] = std::stoi(t.substr(3));  // "第N关": "第" is three bytes
        }
    }
    ShownRows out;
    for (const json& o : d.at("objects")) {
        std::string test;
        const json* row = rowOf(o, &test);
        if (!row || !levels.count(row) || parentOf(o) != row) continue;
        ShownRow& r = out[test][levels[row]];
        if (o.at("name") == "体验按钮") r.tryButton = canvasRect(o);
        if (o.at("name") == "解锁底板") r.covered = true;
    }
    for (const json& o : d.at("objects")) {
        std::string test;
        const json* row = rowOf(o, &test);
        if (row && levels.count(row) && o.at("name") == "Text" && parentOf(*parentOf(o)) == row)
            out[test][levels[row]].cover = o.value("text", "");
    }
    return out;
}

class LevelSelectRun : public ProgramRun {
  protected:
    // Videos pay out at once (the preference), so a cover's click unlocks its level.
    void grantVideos() {
        std::ofstream(scratch / "data" / "prefs.json") << R"({"ints": {"mmmmmgg": 1}})";
    }
    // The scripts open the select and wait for its last row (rhythm level 10's cover: rows are
    // shown only once every row above them is there; a window's frames are slow on a loaded
    // machine), then shoot it. Run without videos, that last click does nothing.
    std::vector<std::string> freshScript(const std::string& tag) {
        return {"click 自由体验",
                "click 节奏感测试/解锁底板#7",
                "wait 0.2",
                "screenshot " + (scratch / (tag + "-fresh.png")).string(),
                "dump " + (scratch / (tag + "-fresh.json")).string(),
                "quit"};
    }
    // With videos paid at once: pitch level 4 unlocked for good, rhythm level 10 for one try.
    std::vector<std::string> unlockScript(const std::string& tag) {
        return {"click 自由体验",
                "click 音感测试/解锁底板#1",
                "click 节奏感测试/解锁底板#7",
                "wait 0.2",
                "screenshot " + (scratch / (tag + "-unlocked.png")).string(),
                "dump " + (scratch / (tag + "-unlocked.json")).string(),
                "quit"};
    }
    static inline const e2e::EnvChanges kNoVideo = {{"TINGLI_ADS_SIM_LOAD_SECONDS", "3600"}};
    static e2e::EnvChanges with(e2e::EnvChanges a, const e2e::EnvChanges& b) {
        for (auto& [k, v] : b)
            a[k] = v;
        return a;
    }

    // Kept for a look: build/screenshots/level-select-TAG-....png.
    void keep(const std::string& tag) {
        fs::path dir = fs::path(TINGLI_TEST_ASSETS).parent_path() / "screenshots";
        fs::create_directories(dir);
        for (const char* when : {"fresh", "unlocked"})
            fs::copy_file(scratch / (tag + "-" + when + ".png"),
                          dir / ("level-select-" + tag + "-" + when + ".png"),
                          fs::copy_options::overwrite_existing);
    }

    // Every row listed, covered exactly where `open` says not, and its try button's face drawn
    // exactly on the open rows.
    void expectRows(const e2e::Picture& p, const ShownRows& rows,
                    const std::set<std::pair<std::string, int>>& alsoOpen) {
        ASSERT_GT(p.width(), 0);
        for (const char* test : {"音感测试", "节奏感测试"}) {
            ASSERT_TRUE(rows.count(test)) << test << " has no rows";
            ASSERT_EQ(rows.at(test).size(), 10u) << test;
            for (int l = 1; l <= 10; ++l) {
                SCOPED_TRACE(std::string(test) + " level " + std::to_string(l));
                const ShownRow& r = rows.at(test).at(l);
                bool open = l <= 3 || alsoOpen.count({test, l});
                EXPECT_EQ(r.covered, !open);
                if (!open) {
                    EXPECT_EQ(r.cover, l < 9 ? "广告\n永久解锁" : "广告\n解锁1次");
                }
                // A strip of the button's face left of its caption.
                eng::Rect strip{r.tryButton.x + 10, r.tryButton.y + r.tryButton.h * 0.3f, 30,
                                r.tryButton.h * 0.4f};
                double face = p.shareNear(p.toPixels(strip), kTryFace, 40);
                e2e::Rgb mean = p.mean(p.toPixels(strip));
                if (open) {
                    EXPECT_GT(face, 0.8) << e2e::describe(mean);
                } else {
                    EXPECT_LT(face, 0.1) << e2e::describe(mean);
                }
            }
        }
    }
};

TEST_F(LevelSelectRun, HeadlessUnlockIsDrawnSavedAndKeptOverARestart) {
    runProgram({"--headless", "--script", script(freshScript("headless")).string()},
               with(e2e::kHeadlessEnv, kNoVideo));
    grantVideos();
    runProgram({"--headless", "--script", script(unlockScript("headless")).string()},
               e2e::kHeadlessEnv);
    auto fresh = picture(scratch / "headless-fresh.png");
    auto unlocked = picture(scratch / "headless-unlocked.png");
    EXPECT_EQ(fresh.width(), 1920);
    EXPECT_EQ(fresh.height(), 1080);
    expectRows(fresh, readRows(scratch / "headless-fresh.json"), {});
    expectRows(unlocked, readRows(scratch / "headless-unlocked.json"),
               {{"音感测试", 4}, {"节奏感测试", 10}});
    keep("headless");

    // The save tool prints the permanent unlock, not the one-try one.
    auto shown = e2e::run({TINGLI_SAVE_TOOL, "show", (scratch / "data" / "cd.txt").string()}, {},
                          scratch, e2e::kTimeLimit);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    json record = json::parse(shown.out);
    for (int l = 1; l <= 10; ++l) {
        std::string k = std::to_string(l);
        EXPECT_EQ(record.at("音感关卡").at(k), l <= 4) << l;
        EXPECT_EQ(record.at("节奏感关卡").at(k), l <= 3) << l;
    }

    // The program started again shows pitch level 4 open, rhythm level 10 covered again.
    fs::path again = scratch / "again.json";
    runProgram({"--headless", "--script",
                script({"click 自由体验", "wait 1", "dump " + again.string(), "quit"}).string()},
               e2e::kHeadlessEnv);
    ShownRows rows = readRows(again);
    for (int l = 1; l <= 10; ++l) {
        EXPECT_EQ(rows["音感测试"][l].covered, l > 4) << l;
        EXPECT_EQ(rows["节奏感测试"][l].covered, l > 3) << l;
    }
}

TEST_F(LevelSelectRun, WindowShowsEveryRowAndTheUnlock) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    const e2e::EnvChanges window = {{"DISPLAY", x.display()},
                                    {"WAYLAND_DISPLAY", std::nullopt},
                                    {"SDL_VIDEODRIVER", "x11"},
                                    {"SDL_AUDIODRIVER", "dummy"}};
    runProgram({"--script", script(freshScript("window")).string()}, with(window, kNoVideo), true);
    grantVideos();
    runProgram({"--script", script(unlockScript("window")).string()}, window, true);
    auto fresh = picture(scratch / "window-fresh.png");
    auto unlocked = picture(scratch / "window-unlocked.png");
    EXPECT_EQ(fresh.width(), 1280);
    EXPECT_EQ(fresh.height(), 720);
    expectRows(fresh, readRows(scratch / "window-fresh.json"), {});
    expectRows(unlocked, readRows(scratch / "window-unlocked.json"),
               {{"音感测试", 4}, {"节奏感测试", 10}});
    keep("window");
}

}  // namespace
