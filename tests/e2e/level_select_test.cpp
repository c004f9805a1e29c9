// The level select in the real program: opened from the home screen by a script, headless at
// 1920 x 1080 and in a window at 1280 x 720. Its rows and covers are read from a dump, their
// try buttons looked at in the screenshots; a permanent unlock is in what the save tool prints
// and still there when the program starts again, a one-try unlock in neither. The screenshots are
// kept in the build folder under "screenshots/".
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/wav.h"
#include "pitch/heard_keys.h"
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
    friend bool operator==(const ShownRow&, const ShownRow&) = default;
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
    // machine), then shoot it. Run without videos, that last click leaves its cover waiting for
    // one ("加载中…").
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
    // `waiting`: the covered row pressed while no video is ready.
    void expectRows(const e2e::Picture& p, const ShownRows& rows,
                    const std::set<std::pair<std::string, int>>& alsoOpen,
                    const std::pair<std::string, int>& waiting = {}) {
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
                    if (waiting == std::pair<std::string, int>{test, l})
                        EXPECT_EQ(r.cover, "加载中…");
                    else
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
    expectRows(fresh, readRows(scratch / "headless-fresh.json"), {}, {"节奏感测试", 10});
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
    const e2e::EnvChanges window = e2e::windowEnv(x);
    runProgram({"--script", script(freshScript("window")).string()}, with(window, kNoVideo), true);
    grantVideos();
    runProgram({"--script", script(unlockScript("window")).string()}, window, true);
    auto fresh = picture(scratch / "window-fresh.png");
    auto unlocked = picture(scratch / "window-unlocked.png");
    EXPECT_EQ(fresh.width(), 1280);
    EXPECT_EQ(fresh.height(), 720);
    expectRows(fresh, readRows(scratch / "window-fresh.json"), {}, {"节奏感测试", 10});
    expectRows(unlocked, readRows(scratch / "window-unlocked.json"),
               {{"音感测试", 4}, {"节奏感测试", 10}});
    keep("window");
}

// What a new player does: opens free play, watches a real (simulated) video on pitch level 4's
// cover, plays that level in free play by ear, and finds the list as it was when the test closes;
// the unlock is in the save file and the free-play level left no challenge run in the history.
// The level's notes are read from the rendered audio of a run before (the same seed replays them).
TEST_F(LevelSelectRun, AWatchedVideoOpensALevelThatIsThenPlayedInFreePlay) {
    const e2e::EnvChanges videos =
        with(e2e::kHeadlessEnv, {{"TINGLI_ADS_SIM_LOAD_SECONDS", "0.5"},
                                 {"TINGLI_ADS_SIM_COUNTDOWN_SECONDS", "1"},
                                 {"TINGLI_ADS_SIM_FAILED_LOADS", std::nullopt},
                                 {"TINGLI_SETTINGS", std::nullopt}});
    const fs::path wav = scratch / "free.wav";
    auto lines = [&](bool listenOnly, const std::vector<int>& notes) {
        std::vector<std::string> s = {"click 自由体验",
                                      "wait 1",  // the video has loaded
                                      "click 音感测试/解锁底板#1",
                                      "wait 1.5",  // the countdown is over
                                      "click 广告视频/关闭广告",
                                      "wait 0.2",
                                      "dump " + (scratch / "unlocked.json").string(),
                                      "click 音感测试/体验按钮#4",
                                      "wait 6"};  // three beats, then four notes
        if (listenOnly) return s.push_back("quit"), s;
        for (int k : notes)
            s.push_back("click 键盘/" + std::to_string(k));
        s.insert(s.end(), {"click 提交", "wait 0.3", "dump " + (scratch / "judged.json").string(),
                           "click 提交",  // passed in free play: 确定 closes the test
                           "wait 0.3", "dump " + (scratch / "back.json").string(), "click 返回",
                           "click 历史成绩", "wait 0.5",
                           "dump " + (scratch / "history.json").string(), "quit"});
        return s;
    };
    auto play = [&](const std::vector<std::string>& s) {
        fs::remove_all(scratch / "data");  // a new player each time
        fs::create_directories(scratch / "data");
        return runProgram({"--headless", "--seed", "5", "--audio-out", wav.string(), "--script",
                           script(s).string()},
                          videos);
    };

    play(lines(true, {}));
    ASSERT_FALSE(HasFailure());
    std::vector<float> mono = e2e::monoOf(wav);
    ASSERT_FALSE(HasFailure());
    size_t first = 0;  // the countdown's first beat is the first sound
    while (first < mono.size() && std::abs(mono[first]) < 0.01f)
        ++first;
    std::vector<int> notes;
    for (int i = 0; i < 4; ++i) {
        size_t at = first + static_cast<size_t>((3.0 + 0.5 * i) * eng::kClipRate);
        ASSERT_LT(at + eng::kClipRate / 2, mono.size()) << "the level's notes were not heard";
        auto heard = pitch_test::keysStartingAt(mono, at);
        ASSERT_FALSE(heard.empty()) << "note " << i;
        notes.push_back(heard.front());
    }
    ASSERT_EQ(std::set<int>(notes.begin(), notes.end()).size(), 4u) << "four distinct keys";

    auto r = play(lines(false, notes));
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(r.out.find("script line"), std::string::npos) << "every line went well:\n" << r.out;

    ShownRows unlocked = readRows(scratch / "unlocked.json");
    for (int l = 1; l <= 10; ++l) {
        EXPECT_EQ(unlocked["音感测试"][l].covered, l > 4) << l;
        EXPECT_EQ(unlocked["节奏感测试"][l].covered, l > 3) << l;
    }
    // Judged: passed, in free play (no revive, no points to confirm).
    auto texts = [](const fs::path& dump) {
        std::ifstream in(dump);
        std::map<std::string, std::string> out;
        const json d = json::parse(in);
        for (const json& o : d.at("objects"))
            if (o.contains("text")) out[o.at("name")] = o.at("text");
        return out;
    };
    auto judged = texts(scratch / "judged.json");
    EXPECT_EQ(judged["按钮2文本"], "确定");
    EXPECT_NE(judged["按钮1文本"], "看广告复活") << "the heard notes were judged wrong";
    EXPECT_EQ(judged["按钮1文本"].rfind("再听一遍", 0), std::string::npos) << "not judged";
    // The test closed: the list as it was, pitch level 4 still open.
    EXPECT_EQ(readRows(scratch / "back.json"), unlocked);
    std::ifstream backIn(scratch / "back.json");
    const json back = json::parse(backIn);
    for (const json& o : back.at("objects"))
        EXPECT_NE(o.at("name"), "UI/音感测试/音感测试");
    // Free play records no run: the history is empty and says so.
    std::ifstream historyIn(scratch / "history.json");
    bool saysEmpty = false;
    const json history = json::parse(historyIn);
    for (const json& o : history.at("objects")) {
        EXPECT_NE(o.at("name"), "成绩文本");
        saysEmpty = saysEmpty || o.at("name") == "空白文本";
    }
    EXPECT_TRUE(saysEmpty);

    auto shown = e2e::run({TINGLI_SAVE_TOOL, "show", (scratch / "data" / "cd.txt").string()}, {},
                          scratch, e2e::kTimeLimit);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    json record = json::parse(shown.out);
    EXPECT_EQ(record.at("音感关卡").at("4"), true);
    EXPECT_EQ(record.at("音感关卡").at("5"), false);
    EXPECT_TRUE(record.at("闯关字典").empty()) << shown.out;
}

}  // namespace
