// The settings screen in the real program: reached from the home screen's gear, its choices kept
// across a restart; the master volume scales what is heard, the pitch test plays the chosen
// timbre at the level's keys, and neither test's loudest level goes past full scale. Screenshots
// of the screen headless at 1920 x 1080 and in a window at 1280 x 720 are kept in the build
// folder under "screenshots/".
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "pitch/heard_keys.h"
#include "program_run.h"
#include "support/signal_analysis.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramRun;
using nlohmann::json;

constexpr size_t kRate = eng::kClipRate;

// Texts and shown objects of a dump, by object name.
struct Shown {
    std::map<std::string, std::string> texts;
    std::set<std::string> names;
};

Shown readDump(const fs::path& file) {
    std::ifstream in(file);
    Shown s;
    const json d = json::parse(in);
    for (const json& o : d.at("objects")) {
        s.names.insert(o.at("name").get<std::string>());
        if (o.contains("text")) s.texts[o.at("name")] = o.at("text");
    }
    return s;
}

// How strongly the first eight harmonics of key `key` rose from the 0.3 s before sample `at` to
// the 0.3 s after it, in dB under the strongest (floored at -60 dB): the instrument's colour on
// that key, whatever its level.
std::vector<double> harmonicRise(std::span<const float> x, size_t at, int key) {
    const size_t n = 3 * kRate / 10, gap = kRate / 100;
    const double f = pitch_test::keyFrequency(key);
    std::vector<double> v;
    for (int h = 1; h <= 8; ++h) {
        double after = audio_test::magnitudeAt(x, kRate, h * f, at + gap, n);
        double before =
            at > gap + n ? audio_test::magnitudeAt(x, kRate, h * f, at - gap - n, n) : 0;
        v.push_back(std::max(0.0, after - before));
    }
    const double top = *std::max_element(v.begin(), v.end());
    for (double& e : v)
        e = std::max(-60.0, 20 * std::log10(std::max(e, 1e-30) / top));
    return v;
}

// RMS difference of two colours, dB.
double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s / static_cast<double>(a.size()));
}

std::vector<float> clip(const std::string& path) {
    std::string error;
    auto c = eng::readWav(fs::path(TINGLI_TEST_ASSETS) / (path + ".wav"), &error);
    EXPECT_NE(c, nullptr) << error;
    return c ? c->samples : std::vector<float>{};
}

size_t firstSound(const std::vector<float>& mono) {
    size_t i = 0;
    while (i < mono.size() && std::abs(mono[i]) < 0.01f)
        ++i;
    return i;
}

class SettingsRun : public ProgramRun {
  protected:
    e2e::RunResult play(const std::vector<std::string>& lines, const fs::path& wav = {}) {
        std::vector<std::string> args = {"--headless", "--seed", "3"};
        if (!wav.empty()) args.insert(args.end(), {"--audio-out", wav.string()});
        args.insert(args.end(), {"--script", script(lines).string()});
        auto r = runProgram(args, e2e::kHeadlessEnv);
        EXPECT_EQ(r.out.find("script line"), std::string::npos) << r.out;
        return r;
    }
    // Free play, pitch level 1: the countdown, then the level's one note at 3 s.
    std::vector<std::string> pitchLevelOne() {
        return {"click 自由体验", "click 音感测试/体验按钮#1", "wait 4.5", "quit"};
    }
};

TEST_F(SettingsRun, ChoicesSurviveARestartAndShapeWhatThePitchTestPlays) {
    const fs::path loud = scratch / "loud.wav", soft = scratch / "soft.wav",
                   guitar = scratch / "guitar.wav";
    play(pitchLevelOne(), loud);
    play({"click 首页/设置", "click 设置/音量减", "click 设置/音量减", "click 设置/音量减",
          "click 设置/音量减", "click 设置/音量减", "dump " + (scratch / "set.json").string(),
          "click 设置/返回", "quit"});
    play(pitchLevelOne(), soft);
    play({"click 首页/设置", "dump " + (scratch / "again.json").string(), "click 设置/吉他",
          "click 设置/键位提示", "key Escape", "quit"});
    play({"click 首页/设置", "dump " + (scratch / "third.json").string(), "key Escape",
          "click 自由体验", "click 音感测试/体验按钮#1", "wait 4.5",
          "dump " + (scratch / "pitch.json").string(), "quit"},
         guitar);
    ASSERT_FALSE(HasFailure());

    const Shown set = readDump(scratch / "set.json"), again = readDump(scratch / "again.json"),
                third = readDump(scratch / "third.json");
    EXPECT_EQ(set.texts.at("音量值"), "50%");
    EXPECT_EQ(again.texts.at("音量值"), "50%") << "after a restart";
    EXPECT_TRUE(again.names.count("选中钢琴")) << "the piano until another is chosen";
    EXPECT_EQ(again.texts.at("键位提示文字"), "开");
    EXPECT_TRUE(third.names.count("选中吉他"));
    EXPECT_FALSE(third.names.count("选中钢琴"));
    EXPECT_EQ(third.texts.at("键位提示文字"), "关");
    EXPECT_EQ(third.texts.at("音量值"), "50%");
    EXPECT_FALSE(readDump(scratch / "pitch.json").names.count("键位提示"))
        << "the pitch test's key labels are off";

    // Half the volume: the same run (the same seed) at half the level, sample for sample.
    const auto a = e2e::monoOf(loud), b = e2e::monoOf(soft);
    ASSERT_GT(a.size(), 4 * kRate);
    ASSERT_GT(b.size(), 4 * kRate);
    // (The runs keep the same schedule: the countdown's first sound is where it was.)
    const size_t fa = firstSound(a);
    ASSERT_LT(fa + 3 * kRate, b.size());
    const auto spanA = std::span(a).subspan(fa, 3 * kRate),
               spanB = std::span(b).subspan(fa, 3 * kRate);
    EXPECT_NEAR(audio_test::rms(spanB) / audio_test::rms(spanA), 0.5, 0.005);
    double dot = 0;
    for (size_t i = 0; i < spanA.size(); ++i)
        dot += double(spanA[i]) * spanB[i];
    EXPECT_NEAR(dot / (audio_test::rms(spanA) * audio_test::rms(spanB) * double(spanA.size())), 1,
                1e-3)
        << "the same sound, only softer";

    // The level's note: the same key in both timbres, and heard as the guitar's clip of that key,
    // not the piano's.
    const auto g = e2e::monoOf(guitar);
    ASSERT_GT(g.size(), 4 * kRate);
    const size_t at = firstSound(a) + 3 * kRate, atGuitar = firstSound(g) + 3 * kRate;
    const auto pianoKeys = pitch_test::keysStartingAt(a, at);
    const auto guitarKeys = pitch_test::keysStartingAt(g, atGuitar);
    ASSERT_FALSE(pianoKeys.empty());
    ASSERT_FALSE(guitarKeys.empty());
    const int key = pianoKeys.front();
    EXPECT_EQ(guitarKeys.front(), key);
    const auto heardPiano = harmonicRise(a, at, key), heardGuitar = harmonicRise(g, atGuitar, key);
    const auto pianoClip = clip("音感/" + std::to_string(key)),
               guitarClip = clip("音感/吉他/" + std::to_string(key));
    const auto pianoColour = harmonicRise(pianoClip, 0, key),
               guitarColour = harmonicRise(guitarClip, 0, key);
    const double pp = distance(heardPiano, pianoColour), pg = distance(heardPiano, guitarColour),
                 gg = distance(heardGuitar, guitarColour), gp = distance(heardGuitar, pianoColour);
    std::printf(
        "  key %d, harmonics' colour (dB apart): piano run ~ piano clip %.2f, ~ guitar "
        "clip %.2f; guitar run ~ guitar clip %.2f, ~ piano clip %.2f\n",
        key, pp, pg, gg, gp);
    EXPECT_LT(gg, 1.5) << "the guitar run plays the guitar's clip";
    EXPECT_GT(gp, 3 * gg + 2) << "and not the piano's";
    EXPECT_LT(pp, 1.5) << "the piano run plays the piano's clip";
    EXPECT_GT(pg, 3 * pp + 2) << "and not the guitar's";
}

// Where every note of pitch level 10, or every drum of rhythm level 10, can land together, the
// mix at full volume stays within full scale, and is still loud.
TEST_F(SettingsRun, TheLoudestLevelsStayWithinFullScale) {
    const e2e::EnvChanges videos = {{"DISPLAY", std::nullopt},
                                    {"WAYLAND_DISPLAY", std::nullopt},
                                    {"TINGLI_ADS_SIM_LOAD_SECONDS", "0.5"},
                                    {"TINGLI_ADS_SIM_COUNTDOWN_SECONDS", "1"},
                                    {"TINGLI_ADS_SIM_FAILED_LOADS", std::nullopt},
                                    {"TINGLI_SETTINGS", std::nullopt}};
    for (const char* test : {"音感测试", "节奏感测试"}) {
        SCOPED_TRACE(test);
        const fs::path wav = scratch / "level10.wav";
        const std::string t = test;
        auto r = runProgram({"--headless", "--seed", "4", "--audio-out", wav.string(), "--script",
                             script({"click 自由体验", "wait 1", "click " + t + "/解锁底板#7",
                                     "wait 1.5", "click 广告视频/关闭广告", "wait 0.2",
                                     "click " + t + "/体验按钮#10", "wait 10", "quit"})
                                 .string()},
                            videos);
        EXPECT_EQ(r.out.find("script line"), std::string::npos) << r.out;
        std::string error;
        auto mix = eng::readWav(wav, &error);
        ASSERT_NE(mix, nullptr) << error;
        float top = 0;
        size_t over = 0;
        for (float v : mix->samples) {
            top = std::max(top, std::abs(v));
            if (std::abs(v) > 1) ++over;
        }
        std::printf("  %s level 10: peak %.3f (%.2f dBFS), %zu samples past full scale\n", test,
                    top, 20 * std::log10(top), over);
        EXPECT_LE(top, 1.0f);
        EXPECT_GT(top, 0.5f) << "the level was heard";
    }
}

// The screen looked at: headless on the 1920 x 1080 canvas and in a 1280 x 720 window.
TEST_F(SettingsRun, ScreenshotsHeadlessAndInAWindow) {
    const fs::path dir = fs::path(TINGLI_TEST_ASSETS).parent_path() / "screenshots";
    fs::create_directories(dir);
    auto lines = [&](const std::string& tag) {
        return std::vector<std::string>{"click 首页/设置",
                                        "click 设置/弦乐",
                                        "wait 0.2",
                                        "screenshot " + (scratch / (tag + ".png")).string(),
                                        "dump " + (scratch / (tag + ".json")).string(),
                                        "quit"};
    };
    runProgram({"--headless", "--script", script(lines("headless")).string()}, e2e::kHeadlessEnv);
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    runProgram({"--script", script(lines("window")).string()}, e2e::windowEnv(x), true);
    for (const char* tag : {"headless", "window"}) {
        SCOPED_TRACE(tag);
        std::string error;
        auto p = e2e::Picture::load(scratch / (std::string(tag) + ".png"), &error);
        ASSERT_TRUE(p) << error;
        EXPECT_EQ(p->width(), std::string(tag) == "window" ? 1280 : 1920);
        const Shown s = readDump(scratch / (std::string(tag) + ".json"));
        for (const char* name : {"钢琴", "吉他", "弦乐", "单簧管", "马林巴", "音量减", "音量加",
                                 "键位提示", "全屏", "返回", "致谢"})
            EXPECT_TRUE(s.names.count(name)) << name;
        EXPECT_TRUE(s.names.count("选中弦乐"));
        fs::copy_file(scratch / (std::string(tag) + ".png"),
                      dir / ("settings-" + std::string(tag) + ".png"),
                      fs::copy_options::overwrite_existing);
    }
}

}  // namespace
