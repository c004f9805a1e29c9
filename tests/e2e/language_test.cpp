// The player's language in the real program: with LANG=en_US.UTF-8 every screen of a scripted
// run (home, level select, history empty and with runs, the weak-spots screen empty and with
// answers, both tests through their phases, a practice level, the rewarded video) shows English and
// no Chinese, the history's rows and figures line with their numbers and plurals; a locale without
// a catalogue (fr_FR) and the preference "zh" show exactly what a run without a locale shows; the
// preference "en" wins over a Chinese locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The screens visited, each dumped to NAME.json in `dir`.
const char* const kScreens[] = {"home",        "levels",     "history-empty", "weak-empty",
                                "countdown",   "pitch",      "pitch-failed",  "rhythm-demo",
                                "rhythm-play", "rhythm",     "rhythm-failed", "history",
                                "video",       "weak-spots", "practice"};

std::vector<std::string> tourScript(const fs::path& dir) {
    auto dump = [&](const char* name) {
        return "dump " + (dir / (std::string(name) + ".json")).string();
    };
    return {"wait 0.3",
            dump("home"),
            "click 自由体验",
            "wait 0.5",
            dump("levels"),
            "click 选择关卡/返回",
            "click 历史成绩",
            "wait 0.5",
            dump("history-empty"),
            "click 历史成绩/返回",
            "click 弱项分析",
            "wait 0.5",
            dump("weak-empty"),
            "click 弱项分析/返回",
            "click 闯关模式",
            "wait 1",
            dump("countdown"),
            "wait 3",
            dump("pitch"),
            "click 提交",  // nothing picked: failed
            "wait 0.3",
            dump("pitch-failed"),
            "click 提交",
            "wait 1",  // confirmed: the rhythm test's demonstration
            dump("rhythm-demo"),
            "wait 3.8",  // the level's pattern, unlit
            dump("rhythm-play"),
            "wait 3.2",
            dump("rhythm"),
            "click 提交",
            "wait 0.3",
            dump("rhythm-failed"),
            "click 提交",
            "wait 0.5",  // home again, one run in the history
            "click 历史成绩",
            "wait 0.5",
            dump("history"),
            "click 历史成绩/返回",
            "wait 3",
            "click 支持一下作者",
            "wait 1",
            dump("video"),
            "wait 6",
            "click 广告视频/关闭广告",
            "wait 0.5",
            "click 弱项分析",
            "wait 0.5",
            dump("weak-spots"),
            "click 弱项分析/弱项练习",
            "wait 1",
            dump("practice"),
            "quit"};
}

// Every shown text of a dump by object name, in drawing order.
std::vector<std::pair<std::string, std::string>> texts(const fs::path& file) {
    std::ifstream in(file);
    Json d = Json::parse(in, nullptr, false);
    EXPECT_FALSE(d.is_discarded()) << file;
    std::vector<std::pair<std::string, std::string>> out;
    if (d.is_discarded()) return out;
    for (auto& o : d["objects"])
        if (o.contains("text")) out.push_back({o["name"], o["text"]});
    return out;
}

std::string textOf(const std::vector<std::pair<std::string, std::string>>& t,
                   const std::string& name) {
    for (auto& [n, s] : t)
        if (n == name) return s;
    return "(no " + name + ")";
}

// Whether the text holds Chinese: CJK characters and punctuation (U+3000 to U+9FFF) or the
// full-width forms (U+FF00 to U+FFEF).
bool hasHan(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < s.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF)) return true;
        i += static_cast<size_t>(extra) + 1;
    }
    return false;
}

class LanguageRun : public e2e::ProgramRun {
  protected:
    // The tour in a fresh data folder with `env`, the dumps in scratch/NAME/.
    fs::path tour(const std::string& name, e2e::EnvChanges env,
                  const std::string& prefs = std::string()) {
        fs::path dir = scratch / name;
        fs::remove_all(scratch / "data");
        fs::create_directories(scratch / "data");
        fs::create_directories(dir);
        if (!prefs.empty()) std::ofstream(scratch / "data" / "prefs.json") << prefs;
        for (auto& [k, v] : e2e::kHeadlessEnv)
            env.try_emplace(k, v);
        runProgram({"--headless", "--seed", "7", "--script", script(tourScript(dir)).string()},
                   env);
        return dir;
    }
};

TEST_F(LanguageRun, EnglishOnEveryScreenWithNumbersAndPlurals) {
    fs::path en = tour("en", {{"LANG", "en_US.UTF-8"}});
    for (const char* screen : kScreens) {
        SCOPED_TRACE(screen);
        auto t = texts(en / (std::string(screen) + ".json"));
        EXPECT_FALSE(t.empty());
        for (auto& [name, text] : t) {
            EXPECT_FALSE(hasHan(text)) << name << ": " << text;
            // The CJK font draws curly quotes, the middle dot and the like full-width: English
            // keeps to ASCII (and the en dash of ranges).
            std::string rest = text;
            for (size_t at; (at = rest.find("\u2013")) != std::string::npos;)
                rest.erase(at, 3);
            EXPECT_TRUE(std::all_of(rest.begin(), rest.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                << name << ": " << text;
        }
    }
    auto home = texts(en / "home.json");
    EXPECT_EQ(textOf(home, "标题"), "Ear Training");
    const std::pair<const char*, const char*> buttons[] = {
        {"闯关模式", "Challenge"}, {"自由体验", "Free play"},      {"历史成绩", "History"},
        {"开发人员", "Credits"},   {"支持一下作者", "Support us"}, {"一键加群", "Join the group"}};
    std::vector<std::string> shown;
    for (auto& [n, s] : home)
        shown.push_back(s);
    for (auto& [object, caption] : buttons)
        EXPECT_NE(std::find(shown.begin(), shown.end(), caption), shown.end()) << caption;

    auto levels = texts(en / "levels.json");
    EXPECT_EQ(textOf(levels, "关卡"), "Level 1");
    EXPECT_EQ(textOf(levels, "体验"), "Play");

    auto pitch = texts(en / "pitch.json");
    EXPECT_EQ(textOf(pitch, "按钮1文本"), "Listen again (2 left)");
    EXPECT_EQ(textOf(pitch, "按钮2文本"), "Submit");
    auto failed = texts(en / "pitch-failed.json");
    EXPECT_EQ(textOf(failed, "按钮1文本"), "Watch an ad to revive");
    EXPECT_EQ(textOf(failed, "按钮2文本"), "OK (0 points)");
    EXPECT_EQ(textOf(texts(en / "rhythm-demo.json"), "提示").substr(0, 22),
              "First, watch the demo:");
    EXPECT_EQ(textOf(texts(en / "rhythm-play.json"), "提示"),
              "The rhythm plays once, then the test begins");
    EXPECT_EQ(textOf(texts(en / "rhythm.json"), "行名clap"), "Clap");

    // One run: its row with the numbers in place, the figures line and the count in the
    // singular.
    auto history = texts(en / "history.json");
    std::string row = textOf(history, "成绩文本");
    // The stamp, e.g. "20261225-12:40", then the figures.
    ASSERT_GT(row.size(), 14u) << row;
    EXPECT_EQ(row.substr(8, 1) + row.substr(11, 1), "-:") << row;
    EXPECT_EQ(row.substr(14), "    Total: 0\nPitch: level 0, 0 points\nRhythm: level 0, 0 points");
    EXPECT_EQ(textOf(history, "概况文本"), "1 run, best 0. Last run 0.0");
    EXPECT_EQ(textOf(history, "位置文本"), "1–1 of 1 run");
    EXPECT_EQ(textOf(texts(en / "history-empty.json"), "位置文本"), "0 runs");

    // The two failed levels in the answer log: the weak-spots screen's figures, and the
    // practice level's caption (too few answers to weigh them).
    auto weak = texts(en / "weak-spots.json");
    EXPECT_EQ(textOf(weak, "范围文本"), "All time: 1 pitch, 1 rhythm answers");
    EXPECT_EQ(textOf(weak, "音数文本").substr(0, 14), "1: 0%   2: \u2013")
        << textOf(weak, "音数文本");
    EXPECT_EQ(textOf(texts(en / "weak-empty.json"), "空白文本").substr(0, 14), "No answers yet");
    EXPECT_EQ(textOf(texts(en / "practice.json"), "关卡"), "Practice: under 30 answers, even draw");

    auto video = texts(en / "video.json");
    EXPECT_EQ(textOf(video, "画面"), "Video ad playing");
    std::string countdown = textOf(video, "倒计时");
    EXPECT_TRUE(countdown.size() == 13 && countdown.substr(0, 10) == "Reward in " &&
                std::isdigit(static_cast<unsigned char>(countdown[10])) &&
                countdown.substr(11) == " s")
        << countdown;
}

TEST_F(LanguageRun, NoCatalogueOrChineseShowsTheSourceTextsExactly) {
    fs::path none = tour("none", {});
    struct Other {
        const char* name;
        e2e::EnvChanges env;
        std::string prefs;
    } others[] = {
        {"fr", {{"LANG", "fr_FR.UTF-8"}}, ""},
        {"zh", {{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "zh_CN:zh"}}, ""},
        // Chinese first, English after it (a browser's usual list): the source texts.
        {"zh-then-en", {{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "zh_CN:en_US:en"}}, ""},
        {"pref-zh", {{"LANG", "en_US.UTF-8"}}, R"({"strings": {"语言": "zh"}})"},
    };
    for (auto& o : others) {
        fs::path dir = tour(o.name, o.env, o.prefs);
        for (const char* screen : kScreens) {
            SCOPED_TRACE(std::string(o.name) + " " + screen);
            auto want = texts(none / (std::string(screen) + ".json"));
            auto got = texts(dir / (std::string(screen) + ".json"));
            EXPECT_FALSE(want.empty());
            // The history row's time stamp differs between runs; everything else is the same.
            for (auto* t : {&want, &got})
                for (auto& [n, s] : *t)
                    if (n == "成绩文本") s = s.substr(s.find("\u3000"));
            EXPECT_EQ(got, want);
        }
    }
    EXPECT_EQ(textOf(texts(none / "home.json"), "标题"), "听力训练");
}

TEST_F(LanguageRun, ThePreferenceWinsOverTheLocale) {
    fs::path dir = tour("pref-en", {{"LANG", "zh_CN.UTF-8"}}, R"({"strings": {"语言": "en"}})");
    EXPECT_EQ(textOf(texts(dir / "home.json"), "标题"), "Ear Training");
}

TEST_F(LanguageRun, HelpOfBothProgramsGoesThroughTheCatalogue) {
    for (const char* program : {TINGLI_PROGRAM, TINGLI_SAVE_TOOL}) {
        auto plain =
            e2e::run({program, "--help"},
                     {{"LANG", std::nullopt}, {"LANGUAGE", std::nullopt}, {"LC_ALL", std::nullopt}},
                     scratch, 20);
        auto en = e2e::run({program, "--help"}, {{"LANG", "en_US.UTF-8"}}, scratch, 20);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        ASSERT_EQ(en.exitCode, 0) << en.err;
        EXPECT_NE(plain.out.find("usage: tingli"), std::string::npos) << plain.out;
        EXPECT_EQ(en.out, plain.out) << "English is the help's own language";
    }
}

}  // namespace
