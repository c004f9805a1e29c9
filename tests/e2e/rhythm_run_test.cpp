// A whole challenge run on the real program, headless, played by ear: the pitch test failed and
// confirmed, then rhythm levels passed by the pattern read back from the rendered audio of the
// run before (the same seed replays the same patterns), the save file read by the save tool, and
// the grid's screenshots during a demonstration and after judging.
#include <nlohmann/json.hpp>

#include "engine/audio/wav.h"
#include "heard_rhythm.h"
#include "program_run.h"

namespace e2e {
namespace {

std::vector<float> drum(const std::string& timbre) {
    std::string error;
    auto clip = eng::readWav(fs::path(TINGLI_TEST_ASSETS) / "节奏感" / (timbre + ".wav"), &error);
    EXPECT_NE(clip, nullptr) << error;
    return clip ? clip->samples : std::vector<float>{};
}

using Pattern = std::map<std::string, std::vector<int>>;

// The run up to the rhythm level after `passed`: each passed level answered with its pattern.
std::vector<std::string> runScript(const std::vector<Pattern>& passed, bool shots,
                                   const fs::path& dir) {
    std::vector<std::string> s = {"click 首页/闯关模式", "wait 4", "click 音感测试/提交",
                                  "click 音感测试/提交"};
    for (const auto& p : passed) {
        s.push_back("wait 7.6");  // both phases
        for (const auto& [timbre, beats] : p)
            for (int b : beats)
                s.push_back("click 节奏感测试/" + timbre + std::to_string(b));
        s.push_back("click 节奏感测试/提交");
        s.push_back("wait 1");  // the marks' sounds ring out before the next level starts
        s.push_back("click 节奏感测试/提交");  // 确定: the next level
    }
    if (shots) s.push_back("wait 1.2"), s.push_back("screenshot " + (dir / "phase1.png").string());
    s.push_back("wait 7.6");
    if (shots) {
        s.push_back("click 节奏感测试/提交");  // nothing marked: judged wrong
        s.push_back("wait 0.2");
        s.push_back("screenshot " + (dir / "judged.png").string());
        s.push_back("click 节奏感测试/提交");  // 确定(N分): saved, home
        s.push_back("wait 0.5");
    }
    s.push_back("quit");
    return s;
}

class RhythmRun : public ProgramRun {};

TEST_F(RhythmRun, AChallengeRunPlayedByEarIsSavedWithItsRhythmBest) {
    const std::map<std::string, std::vector<float>> clips{
        {"clap", drum("clap")}, {"hat", drum("hat")}, {"kick", drum("kick")}};
    constexpr int kLevels = 3;
    std::vector<Pattern> heard;
    Pattern unanswered;  // level 4's, heard in the last run and left unmarked
    for (int level = 1; level <= kLevels + 1; ++level) {
        SCOPED_TRACE("run up to rhythm level " + std::to_string(level));
        const bool last = level == kLevels + 1;
        fs::path wav = scratch / "out.wav";
        fs::remove_all(scratch / "data");  // each run a new player
        fs::create_directories(scratch / "data");
        auto r = runProgram({"--headless", "--seed", "7", "--audio-out", wav.string(), "--script",
                             script(runScript(heard, last, scratch)).string()},
                            {});
        ASSERT_FALSE(HasFailure()) << r.out;
        std::vector<float> mono = e2e::monoOf(wav);
        ASSERT_FALSE(HasFailure());
        auto h = lastPlayback(mono, eng::kClipRate, clips);
        ASSERT_TRUE(h.has_value()) << "no demonstration heard";
        const size_t marked =
            h->pattern["clap"].size() + h->pattern["hat"].size() + h->pattern["kick"].size();
        // Levels 1 to 4 ask for 5, 9, 20 and 21 marks; the hat row sounds throughout from level 3.
        EXPECT_EQ(marked, (std::vector<size_t>{5, 9, 20, 21})[size_t(level - 1)]) << h->detail;
        if (level >= 3) {
            EXPECT_EQ(h->pattern["hat"].size(), 16u) << h->detail;
        }
        if (!last)
            heard.push_back(h->pattern);
        else
            unanswered = h->pattern;
    }
    // The save tool's view of the record: the run, with pitch 0 and rhythm as reached.
    auto show = e2e::run({TINGLI_SAVE_TOOL, "show", (scratch / "data" / "cd.txt").string()}, {},
                         scratch, 20);
    ASSERT_EQ(show.exitCode, 0) << show.err;
    auto j = nlohmann::json::parse(show.out);
    const auto& runs = j.at("闯关字典");
    ASSERT_EQ(runs.size(), 1u) << show.out;
    EXPECT_EQ(runs[0].at("音感测试最高成绩"), 0);
    EXPECT_EQ(runs[0].at("节奏感测试最高成绩"), kLevels) << show.out;
    // The grid as drawn: 1.2 s into level 4's demonstration (beat 6), hat 1, 3 and 5 lit and
    // hat 7 not yet; after judging no marks, every hat key missed (outlined and ringed in the
    // right colour) and the silent rows at rest.
    std::string error;
    auto layout = TemplateLayout::load(
        fs::path(TINGLI_TEST_ASSETS) / "UI/节奏感测试/节奏感测试.json", &error);
    ASSERT_TRUE(layout) << error;
    auto share = [&](const Picture& p, const std::string& timbre, int beat, const char* colour) {
        auto r = layout->rect({"网格", "节拍区", timbre, timbre + std::to_string(beat)});
        EXPECT_TRUE(r) << timbre << beat;
        return r ? p.shareNear(p.toPixels(*r), *parseColour(colour), 40) : 0.0;
    };
    const char* lit = "#FFD36B";
    const char* missed = "#2E9E5B";
    auto phase1 = picture(scratch / "phase1.png");
    for (int b : {1, 3, 5})
        EXPECT_GT(share(phase1, "hat", b, lit), 0.4) << "hat" << b;
    for (int b : {2, 7, 16})
        EXPECT_GT(share(phase1, "hat", b, "#DDF1EE"), 0.4) << "hat" << b;
    EXPECT_GT(share(phase1, "clap", 9, "#F7E3D4"), 0.4);
    auto judged = picture(scratch / "judged.png");
    for (int b = 1; b <= 16; ++b) {
        EXPECT_GT(share(judged, "hat", b, missed), 0.1) << "hat" << b;
        for (const std::string t : {"clap", "kick"}) {
            bool sounded = std::count(unanswered.at(t).begin(), unanswered.at(t).end(), b);
            if (sounded)
                EXPECT_GT(share(judged, t, b, missed), 0.1) << t << b;
            else
                EXPECT_LT(share(judged, t, b, missed), 0.02) << t << b;
        }
    }
}

}  // namespace
}  // namespace e2e
