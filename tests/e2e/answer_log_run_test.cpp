// The answer log as a player meets it, on the real program: a challenge run played by ear (pitch
// level 1 passed, level 2 and rhythm level 1 failed), the weak-spots screen opened from the home
// screen showing those answers (the missed keys red in the screenshot), a practice round started
// from it, and the log exported by tingli-save with every field of the three answers.
// The level's note is read from the rendered audio of a run before (the same seed replays it).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/wav.h"
#include "pitch/heard_keys.h"
#include "program_run.h"

using e2e::ProgramRun;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::map<std::string, const json*> byName(const json& d) {
    std::map<std::string, const json*> out;
    for (const json& o : d.at("objects"))
        out[o.at("name")] = &o;
    return out;
}

// Records of the CSV (RFC 4180: CRLF between records, quoted fields, quotes doubled).
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field), field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(field), field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    rows.pop_back();  // after the last CRLF
    return rows;
}

}  // namespace

TEST_F(ProgramRun, AnAnswerLogPlayedByEarShownOnTheWeakSpotsScreenPractisedAndExported) {
    const fs::path wav = scratch / "run.wav";
    auto lines = [&](int note) {
        std::vector<std::string> s = {"click 首页/闯关模式", "wait 3.7"};  // countdown, one note
        if (note == 0) return s.push_back("quit"), s;
        s.insert(s.end(), {"click 键盘/" + std::to_string(note),
                           "click 提交",  // level 1 passed
                           "wait 0.3",
                           "click 提交",  // on to level 2
                           "wait 4.2",
                           "click 提交",  // nothing picked
                           "wait 0.3",
                           "click 提交",  // confirmed: the rhythm
                           "wait 8",
                           "click 提交",  // no marks
                           "wait 0.3",
                           "click 提交",  // confirmed: home
                           "wait 0.5",
                           "click 首页/弱项分析",
                           "wait 0.5",
                           "screenshot " + (scratch / "weak.png").string(),
                           "dump " + (scratch / "weak.json").string(),
                           "click 弱项分析/弱项练习",
                           "wait 0.5",
                           "dump " + (scratch / "practice.json").string(),
                           "quit"});
        return s;
    };
    auto play = [&](const std::vector<std::string>& s) {
        fs::remove_all(scratch / "data");
        fs::create_directories(scratch / "data");
        return runProgram({"--headless", "--seed", "8", "--audio-out", wav.string(), "--script",
                           script(s).string()},
                          e2e::kHeadlessEnv);
    };
    play(lines(0));
    ASSERT_FALSE(HasFailure());
    std::vector<float> mono = e2e::monoOf(wav);
    size_t first = 0;
    while (first < mono.size() && std::abs(mono[first]) < 0.01f)
        ++first;
    const size_t countdown = size_t{3} * eng::kClipRate;
    ASSERT_LT(first + countdown + eng::kClipRate / 2, mono.size()) << "nothing heard";
    auto heard = pitch_test::keysStartingAt(mono, first + countdown);
    ASSERT_FALSE(heard.empty());
    const int note = heard.front();

    auto r = play(lines(note));
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(r.out.find("script line"), std::string::npos) << r.out;

    // The export: three answers with every field.
    auto csv = e2e::run({TINGLI_SAVE_TOOL, "answers", (scratch / "data").string(), "--csv"}, {},
                        scratch, 10);
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    auto rows = csvRows(csv.out);
    ASSERT_EQ(rows.size(), 4u) << csv.out;
    for (size_t i = 1; i < 4; ++i)
        ASSERT_EQ(rows[i].size(), 12u) << csv.out;
    const std::string played2 = rows[2][6];
    struct Want {
        const char *test, *level, *passed;
        std::string played, answered;
    } want[] = {{"pitch", "1", "1", std::to_string(note), std::to_string(note)},
                {"pitch", "2", "0", played2, ""},
                {"rhythm", "1", "0", rows[3][6], "clap: hat: kick:"}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& row = rows[i + 1];
        EXPECT_EQ(row[0], std::to_string(i + 1));
        EXPECT_EQ(row[1].size(), 24u) << "ISO time: " << row[1];
        EXPECT_EQ(row[2], want[i].test);
        EXPECT_EQ(row[3], "challenge");
        EXPECT_EQ(row[4], want[i].level);
        EXPECT_EQ(row[5], i < 2 ? "钢琴" : "");
        EXPECT_EQ(row[6], want[i].played);
        EXPECT_EQ(row[7], want[i].answered);
        EXPECT_EQ(row[8], want[i].passed);
        EXPECT_EQ(row[9], "0");
        EXPECT_EQ(row[10], "0");
        EXPECT_FALSE(row[11].empty()) << "response time";
    }
    EXPECT_EQ(std::count(played2.begin(), played2.end(), ' '), 1) << "two keys: " << played2;
    // Rhythm level 1: the kick on the four on-beats and one more.
    ASSERT_EQ(rows[3][6].rfind("clap: hat: kick:", 0), 0u) << rows[3][6];
    std::set<int> kicks;
    std::stringstream kickList(rows[3][6].substr(16));
    for (std::string b; std::getline(kickList, b, ',');)
        kicks.insert(std::stoi(b));
    EXPECT_EQ(kicks.size(), 5u) << rows[3][6];
    for (int b : {1, 5, 9, 13})
        EXPECT_TRUE(kicks.count(b)) << rows[3][6];

    // The weak-spots screen: the counts, and level 2's missed keys red in the picture.
    std::ifstream in(scratch / "weak.json");
    const json weak = json::parse(in);
    auto shown = byName(weak);
    ASSERT_TRUE(shown.count("范围文本"));
    EXPECT_EQ(shown["范围文本"]->at("text"), "全部时间：音感 2 次作答，节奏感 1 次作答");
    EXPECT_FALSE(shown.count("空白文本")) << "not empty";
    std::string error;
    auto pic = e2e::Picture::load(scratch / "weak.png", &error);
    ASSERT_TRUE(pic) << error;
    std::stringstream keys(played2);
    for (int k; keys >> k;) {
        ASSERT_TRUE(shown.count("琴键" + std::to_string(k))) << k;
        const json& rect = shown["琴键" + std::to_string(k)]->at("rect");
        const double sx = pic->width() / 1920.0, sy = pic->height() / 1080.0;
        // The upper middle of the key: clear of its name and of any black key beside it.
        e2e::PixelBox box{int((rect[0].get<double>() + rect[2].get<double>() * 0.4) * sx),
                          int((rect[1].get<double>() + rect[3].get<double>() * 0.1) * sy),
                          int((rect[0].get<double>() + rect[2].get<double>() * 0.6) * sx),
                          int((rect[1].get<double>() + rect[3].get<double>() * 0.3) * sy)};
        auto c = pic->mean(box);
        EXPECT_GT(c.r, 120) << "key " << k << " " << e2e::describe(c);
        EXPECT_LT(c.g, 110) << "key " << k << " " << e2e::describe(c);
    }

    // The practice round from it: the pitch test, drawing evenly with so few answers.
    std::ifstream pin(scratch / "practice.json");
    const json practiceDump = json::parse(pin);
    auto practice = byName(practiceDump);
    ASSERT_TRUE(practice.count("UI/音感测试/音感测试"));
    ASSERT_TRUE(practice.count("关卡"));
    EXPECT_EQ(practice["关卡"]->at("text"), "练习：作答不到30次，均匀出题");
}
