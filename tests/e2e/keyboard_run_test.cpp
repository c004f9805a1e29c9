// A challenge run on the real program played with the keyboard alone (script `key` lines, no
// click): from the home screen by Tab and Return into the pitch test, level 1 answered on its
// computer key and level 2 failed and confirmed, then rhythm level 1 marked by arrows and Space
// and level 2 failed and confirmed. The notes and the pattern are read back from the rendered
// audio of a run before (the same seed replays them); the save file is read by the save tool;
// the screenshots show the focus ring and the labelled keyboard.
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

#include "engine/audio/wav.h"
#include "heard_rhythm.h"
#include "pitch/heard_keys.h"
#include "program_run.h"

namespace e2e {
namespace {

using Json = nlohmann::json;
using Pattern = std::map<std::string, std::vector<int>>;

// The computer key of piano key k (F3 to F5), as a US layout names it.
const std::string kKeys = "ZSXDCFVBHNJMQ2W3E4RT6Y7UI";
std::string keyOf(int k) {
    return std::string(1, kKeys.at(static_cast<size_t>(k - 1)));
}

std::vector<float> drum(const std::string& timbre) {
    std::string error;
    auto clip = eng::readWav(fs::path(TINGLI_TEST_ASSETS) / "节奏感" / (timbre + ".wav"), &error);
    EXPECT_NE(clip, nullptr) << error;
    return clip ? clip->samples : std::vector<float>{};
}

// The arrow keys from one grid key to another, then Space: rows clap, hat, kick wrap downwards,
// beats wrap to the right.
void markByKeys(std::vector<std::string>& s, int& row, int& beat, int toRow, int toBeat) {
    for (; row != toRow; row = (row + 1) % 3)
        s.push_back("key Down");
    for (; beat != toBeat; beat = beat % 16 + 1)
        s.push_back("key Right");
    s.push_back("key Space");
}

// The run; `note` 0 stops after level 1's notes, `pattern` null after rhythm level 1's playback.
std::vector<std::string> runScript(int note, const Pattern* pattern, const fs::path& dir) {
    std::vector<std::string> s = {"key Tab", "dump " + (dir / "focus.json").string(),
                                  "screenshot " + (dir / "focus.png").string(), "key Return",
                                  "wait 4"};  // the countdown and the one note
    if (note == 0) return s.push_back("quit"), s;
    s.insert(s.end(), {"screenshot " + (dir / "labels.png").string(),
                       "dump " + (dir / "labels.json").string(), "key " + keyOf(note),
                       "key Return",              // 提交: passed
                       "key Return",              // 确定: level 2
                       "wait 4.5", "key Return",  // nothing picked: failed
                       "wait 2",                  // the level's piano notes ring out
                       "key Return",              // 确定(4分): saved, the rhythm test follows
                       "wait 7.6"});              // both phases
    if (!pattern) return s.push_back("quit"), s;
    s.push_back("key Right");  // onto the grid at clap1
    int row = 0, beat = 1;
    const char* rows[] = {"clap", "hat", "kick"};
    for (int r = 0; r < 3; ++r)
        for (int b : pattern->at(rows[r]))
            markByKeys(s, row, beat, r, b);
    s.insert(s.end(), {"screenshot " + (dir / "grid.png").string(),
                       "dump " + (dir / "grid.json").string(), "key Return",  // 提交: passed
                       "wait 1", "key Return",                                // 确定: level 2
                       "wait 7.6", "key Return",  // nothing marked: failed
                       "key Return",              // 确定(4分): saved, home
                       "wait 0.5", "dump " + (dir / "end.json").string(), "quit"});
    return s;
}

Json readDump(const fs::path& f) {
    std::ifstream in(f);
    EXPECT_TRUE(in.good()) << f;
    return in.good() ? Json::parse(in) : Json::object();
}

// The canvas rectangle (y up) of the one shown object named `name`.
std::optional<eng::Rect> rectOf(const Json& dump, const std::string& name) {
    std::optional<eng::Rect> found;
    for (const auto& o : dump["objects"])
        if (o["name"] == name) {
            EXPECT_FALSE(found) << name << " shown twice";
            auto r = o["rect"];
            found = eng::Rect{r[0], 1080 - r[1].get<float>() - r[3].get<float>(), r[2], r[3]};
        }
    EXPECT_TRUE(found) << name << " not shown";
    return found;
}

// The ring's bright inner line along its left side, and that it frames `target`.
void expectRing(const Picture& p, const Json& dump, const std::string& target) {
    auto ring = rectOf(dump, "焦点框"), t = rectOf(dump, target);
    ASSERT_TRUE(ring && t);
    EXPECT_LT(ring->x, t->x);
    EXPECT_GT(ring->x + ring->w, t->x + t->w);
    EXPECT_LT(ring->y, t->y);
    EXPECT_GT(ring->y + ring->h, t->y + t->h);
    const eng::Rect inner{ring->x + 3, ring->y + 12, 4, ring->h - 24};
    EXPECT_GT(p.shareNear(p.toPixels(inner), *parseColour("#29D4FF"), 60), 0.8)
        << "mean " << describe(p.mean(p.toPixels(inner)));
}

class KeyboardRun : public ProgramRun {
  protected:
    RunResult play(const std::vector<std::string>& lines, const fs::path& wav) {
        fs::remove_all(scratch / "data");  // each run a new player
        fs::create_directories(scratch / "data");
        return runProgram({"--headless", "--seed", "11", "--audio-out", wav.string(), "--script",
                           script(lines).string()},
                          kHeadlessEnv);
    }
};

TEST_F(KeyboardRun, AChallengeRunPlayedByKeyboardAloneIsSaved) {
    const fs::path wav = scratch / "out.wav";
    // Level 1's note: the countdown's first beat is the first sound; the note 3 s after it.
    auto r = play(runScript(0, nullptr, scratch), wav);
    ASSERT_FALSE(HasFailure()) << r.out;
    std::vector<float> mono = monoOf(wav);
    size_t first = 0;
    while (first < mono.size() && std::abs(mono[first]) < 0.01f)
        ++first;
    const size_t countdown = 3 * static_cast<size_t>(eng::kClipRate);
    ASSERT_LT(first + countdown, mono.size()) << "no countdown heard";
    auto heard = pitch_test::keysStartingAt(mono, first + countdown);
    ASSERT_FALSE(heard.empty());
    const int note = heard.front();

    // Rhythm level 1's pattern, from the run up to its playback.
    r = play(runScript(note, nullptr, scratch), wav);
    ASSERT_FALSE(HasFailure()) << r.out;
    mono = monoOf(wav);
    auto h = lastPlayback(mono, eng::kClipRate,
                          {{"clap", drum("clap")}, {"hat", drum("hat")}, {"kick", drum("kick")}});
    ASSERT_TRUE(h.has_value()) << "no demonstration heard";
    ASSERT_EQ(h->pattern["kick"].size(), 5u) << h->detail;

    r = play(runScript(note, &h->pattern, scratch), wav);
    ASSERT_FALSE(HasFailure()) << r.out;
    EXPECT_EQ(r.out.find("script line"), std::string::npos) << "every line went well:\n" << r.out;

    auto show = e2e::run({TINGLI_SAVE_TOOL, "show", (scratch / "data" / "cd.txt").string()}, {},
                         scratch, 20);
    ASSERT_EQ(show.exitCode, 0) << show.err;
    auto j = Json::parse(show.out);
    ASSERT_EQ(j.at("闯关字典").size(), 1u) << show.out;
    EXPECT_EQ(j["闯关字典"][0].at("音感测试最高成绩"), 1) << show.out;
    EXPECT_EQ(j["闯关字典"][0].at("节奏感测试最高成绩"), 1) << show.out;

    // Home again at the end, no test screen left.
    Json end = readDump(scratch / "end.json");
    for (const auto& o : end["objects"]) {
        EXPECT_NE(o["name"], "UI/音感测试/音感测试");
        EXPECT_NE(o["name"], "UI/节奏感测试/节奏感测试");
    }

    // The ring around 闯关模式 after the first Tab, and around the last grid key marked.
    expectRing(picture(scratch / "focus.png"), readDump(scratch / "focus.json"), "闯关模式");
    const int last = h->pattern["kick"].back();
    expectRing(picture(scratch / "grid.png"), readDump(scratch / "grid.json"),
               "kick" + std::to_string(last));

    // The labels: ink in the middle of each label's box (clear of the key's outline), none in a
    // box of the same size just above it.
    auto labels = picture(scratch / "labels.png");
    Json dump = readDump(scratch / "labels.json");
    const auto face = *parseColour("#F7F4EC");
    for (const char* name : {"键位1", "音名1", "键位8", "音名8", "键位25", "音名25"}) {
        auto box = rectOf(dump, name);
        ASSERT_TRUE(box);
        box->x += 25, box->w -= 50;
        EXPECT_GT(labels.shareFar(labels.toPixels(*box), face, 40), 0.015) << name;
        eng::Rect above{box->x, box->y + box->h + 4, box->w, box->h};
        if (std::string(name).rfind("音名", 0) == 0) {
            EXPECT_LT(labels.shareFar(labels.toPixels(above), face, 40), 0.01) << name;
        }
    }
}

// In a window the keys take SDL's own queue with their physical keys: Z and 2 pick F3 and F#4,
// F1 hides the labels.
TEST_F(KeyboardRun, WindowKeysReachThePianoThroughSdl) {
    VirtualDisplay x(scratch, "1280x720x24");
    ASSERT_FALSE(x.display().empty()) << x.error();
    const fs::path dump = scratch / "window.json";
    runProgram({"--script", script({"key Tab", "key Return", "wait 4", "key Z", "key 2", "key F1",
                                    "dump " + dump.string(), "quit"})
                                .string()},
               e2e::windowEnv(x), true);
    Json d = readDump(dump);
    std::map<std::string, Json> shown;
    for (const auto& o : d["objects"])
        shown[o["name"]] = o;
    ASSERT_TRUE(shown.count("1") && shown.count("14") && shown.count("3")) << d.dump();
    EXPECT_EQ(shown["1"]["sprite"], "图片/选中白键");
    EXPECT_EQ(shown["14"]["sprite"], "图片/选中黑键");
    EXPECT_EQ(shown["3"]["sprite"], "图片/白键");
    EXPECT_FALSE(shown.count("键位1")) << "F1 hid the labels";
    EXPECT_FALSE(shown.count("焦点框")) << "the home screen's focus went with its screen";
}

}  // namespace
}  // namespace e2e
