// The home screen's and the settings' smaller controls in the real program: the credits screen
// reached from the settings, the language choice (shown at once, kept across a restart), the
// join-group button without a link, and the rewarded-video buttons while the video still loads
// (a caption, no second press, the video shown once ready) with the thanks after a supported
// video. Screenshots go to the build folder under "screenshots/".
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A dump's shown objects: texts by name (the last one of a name), every name, every text, and
// whether each named button takes presses.
struct Shown {
    std::map<std::string, std::string> texts;
    std::multiset<std::string> names;
    std::multiset<std::string> allTexts;
    std::map<std::string, bool> interactable;
    std::map<std::string, double> top;  // the rectangle's top on the canvas, by name

    bool hasText(const std::string& t) const { return allTexts.count(t) > 0; }
    bool anyTextHolds(const std::string& part) const {
        for (auto& t : allTexts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
};

Shown readDump(const fs::path& file) {
    std::ifstream in(file);
    Shown s;
    const json d = json::parse(in, nullptr, false);
    EXPECT_FALSE(d.is_discarded()) << file;
    if (d.is_discarded()) return s;
    for (const json& o : d.at("objects")) {
        const std::string name = o.at("name");
        s.names.insert(name);
        if (o.contains("text")) {
            s.texts[name] = o.at("text");
            s.allTexts.insert(o.at("text").get<std::string>());
        }
        if (o.contains("button")) s.interactable[name] = o["button"].at("interactable");
        if (o.contains("rect")) s.top[name] = o["rect"].at(1);
    }
    return s;
}

json readPrefs(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in, nullptr, false);
}

class ControlsRun : public e2e::ProgramRun {
  protected:
    // One headless run with `env` (no join-group link, the default video times unless given).
    void play(const std::vector<std::string>& lines, e2e::EnvChanges env = {}) {
        for (const char* k : {"TINGLI_JOIN_GROUP_URL", "TINGLI_SETTINGS",
                              "TINGLI_ADS_SIM_LOAD_SECONDS", "TINGLI_ADS_SIM_COUNTDOWN_SECONDS",
                              "TINGLI_ADS_SIM_FAILED_LOADS", "TINGLI_ADS_SIM_EU"})
            env.try_emplace(k, std::nullopt);
        for (const auto& [k, v] : e2e::kHeadlessEnv)
            env.try_emplace(k, v);
        auto r = runProgram({"--headless", "--seed", "5", "--script", script(lines).string()}, env);
        EXPECT_EQ(r.out.find("script line"), std::string::npos) << r.out;
    }
    std::string dump(const std::string& name) {
        return "dump " + (scratch / (name + ".json")).string();
    }
    std::string shot(const std::string& name) {
        return "screenshot " + (scratch / (name + ".png")).string();
    }
    Shown shown(const std::string& name) { return readDump(scratch / (name + ".json")); }
    // Keeps a screenshot for a look, in the build folder.
    void keep(const std::string& name) {
        const fs::path dir = fs::path(TINGLI_TEST_ASSETS).parent_path() / "screenshots";
        fs::create_directories(dir);
        ASSERT_TRUE(fs::exists(scratch / (name + ".png"))) << name;
        fs::copy_file(scratch / (name + ".png"), dir / (name + ".png"),
                      fs::copy_options::overwrite_existing);
    }
};

TEST_F(ControlsRun, CreditsOpenFromTheSettingsScrollAndCloseWithEscapeOrBack) {
    for (const char* lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        const std::string tag = std::string("credits-") + lang;
        e2e::EnvChanges env;
        if (std::string(lang) == "en") env["LANG"] = "en_US.UTF-8";
        play({"click 首页/设置", "wait 0.2", shot("settings-" + std::string(lang)),
              "click 设置/关于", "wait 0.2", dump(tag), shot(tag), "key End", "wait 0.2",
              dump(tag + "-end"), shot(tag + "-end"), "key Escape", "wait 0.2",
              dump(tag + "-closed"), "click 设置/关于", "click 关于/返回", "wait 0.2",
              dump(tag + "-back"), "quit"},
             env);
        ASSERT_FALSE(HasFailure());
        const Shown c = shown(tag), end = shown(tag + "-end"), closed = shown(tag + "-closed"),
                    back = shown(tag + "-back");
        const bool en = std::string(lang) == "en";
        EXPECT_EQ(c.texts.at("版本"), (en ? "Version " : "版本 ") + std::string(TINGLI_VERSION));
        EXPECT_EQ(c.texts.at("标题"), en ? "About" : "关于");
        for (const char* part :
             {"FluidR3_GM", "MIT", "Noto Sans CJK", "SIL", "SDL2_ttf", "SDL2_image", "fmt",
              "nlohmann/json", "pugixml", "SQLite", "FluidSynth", "tingli"})
            EXPECT_TRUE(c.anyTextHolds(part)) << part;
        EXPECT_EQ(c.anyTextHolds("许可"), !en) << "the licences in the language shown";
        // End scrolls the list to its foot: its first line moves up out of the view.
        ASSERT_TRUE(c.top.count("名称") && end.top.count("名称"));
        EXPECT_LT(end.top.at("名称"), c.top.at("名称") - 100) << "the list scrolled";
        for (const Shown* s : {&closed, &back}) {
            EXPECT_FALSE(s->names.count("版本")) << "the credits closed";
            EXPECT_TRUE(s->names.count("音量值")) << "the settings are still open";
        }
        keep("settings-" + std::string(lang));
        keep(tag);
        keep(tag + "-end");
    }
}

TEST_F(ControlsRun, TheLanguageChoiceShowsAtOnceAndHoldsAfterARestart) {
    const fs::path prefs = scratch / "data" / "prefs.json";
    play({"click 首页/设置", "dump " + (scratch / "zh.json").string(), "click 设置/English",
          "wait 0.1", dump("en"), "click 设置/返回", "wait 0.1", dump("home-en"), "quit"});
    ASSERT_FALSE(HasFailure());
    const Shown zh = shown("zh"), en = shown("en"), homeEn = shown("home-en");
    EXPECT_EQ(zh.texts.at("标题"), "设置");
    EXPECT_TRUE(zh.names.count("选中跟随系统")) << "the system's language until one is chosen";
    EXPECT_EQ(zh.texts.at("中文文字"), "中文");
    EXPECT_EQ(zh.texts.at("English文字"), "English");
    EXPECT_EQ(en.texts.at("标题"), "Settings") << "shown at once";
    EXPECT_EQ(en.texts.at("返回文字"), "Back");
    EXPECT_EQ(en.texts.at("音色标签"), "Timbre");
    EXPECT_EQ(en.texts.at("键位提示文字"), "On") << "the texts the screen sets, set again";
    EXPECT_EQ(en.texts.at("中文文字"), "中文") << "a language's name stays its own";
    EXPECT_TRUE(en.names.count("选中English"));
    EXPECT_FALSE(en.names.count("选中跟随系统"));
    EXPECT_TRUE(homeEn.hasText("Support us")) << "the home screen beneath follows";
    EXPECT_FALSE(homeEn.hasText("支持一下作者"));
    json p = readPrefs(prefs);
    ASSERT_FALSE(p.is_discarded());
    EXPECT_EQ(p["strings"]["语言"], "en");

    // After a restart: English from the start, the choice marked; back to the system's.
    play({dump("home-again"), "click 首页/设置", dump("en-again"), "click 设置/跟随系统",
          "wait 0.1", dump("system"), "quit"});
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(shown("home-again").hasText("Support us"));
    EXPECT_TRUE(shown("en-again").names.count("选中English"));
    const Shown system = shown("system");
    EXPECT_EQ(system.texts.at("标题"), "设置") << "no locale: the source texts";
    EXPECT_TRUE(system.names.count("选中跟随系统"));
    p = readPrefs(prefs);
    ASSERT_FALSE(p.is_discarded());
    EXPECT_EQ(p.value("strings", json::object()).value("语言", std::string()), "")
        << "the system's language";

    // "中文" wins over an English locale.
    play({"click 首页/设置", "click 设置/中文", "wait 0.1", dump("chinese"), "quit"},
         {{"LANG", "en_US.UTF-8"}});
    play({"wait 0.1", dump("home-chinese"), "quit"}, {{"LANG", "en_US.UTF-8"}});
    EXPECT_EQ(shown("chinese").texts.at("标题"), "设置");
    EXPECT_TRUE(shown("home-chinese").hasText("支持一下作者"));
}

TEST_F(ControlsRun, JoinGroupWithoutALinkSaysSo) {
    play({"click 一键加群", "wait 0.2", dump("none"), "quit"});
    play({"click 一键加群", "wait 0.2", dump("linked"), "quit"},
         {{"TINGLI_JOIN_GROUP_URL", "https://example.org/join"}});
    play({"click 一键加群", "wait 0.2", dump("none-en"), "quit"}, {{"LANG", "en_US.UTF-8"}});
    EXPECT_TRUE(shown("none").hasText("暂未开放加群"));
    EXPECT_FALSE(shown("linked").hasText("暂未开放加群")) << "with a link it opens the link";
    EXPECT_TRUE(shown("none-en").hasText("The group is not open yet"));
}

// The video loads for 3 s after the start. A press before that shows "加载中…" on the button,
// which takes no second press; the video opens by itself once loaded.
TEST_F(ControlsRun, SupportTheAuthorWaitsForTheVideoThenThanks) {
    for (const char* lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        const bool en = std::string(lang) == "en";
        const std::string t = std::string("support-") + lang;
        e2e::EnvChanges env;
        if (en) env["LANG"] = "en_US.UTF-8";
        play({"click 支持一下作者", "wait 0.5", dump(t + "-loading"), shot(t + "-loading"),
              "click 支持一下作者", "wait 1", dump(t + "-still"), "wait 2", dump(t + "-video"),
              "wait 5.5", "click 广告视频/关闭广告", "wait 0.3", dump(t + "-thanks"),
              shot(t + "-thanks"), "wait 8", dump(t + "-later"), "quit"},
             env);
        ASSERT_FALSE(HasFailure());
        const Shown loading = shown(t + "-loading"), still = shown(t + "-still"),
                    video = shown(t + "-video"), thanks = shown(t + "-thanks"),
                    later = shown(t + "-later");
        const std::string caption = en ? "Loading…" : "加载中…";
        EXPECT_TRUE(loading.hasText(caption));
        EXPECT_FALSE(loading.interactable.at("支持一下作者")) << "no second press";
        EXPECT_FALSE(loading.names.count("广告视频"));
        EXPECT_TRUE(still.hasText(caption));
        EXPECT_TRUE(video.names.count("广告视频")) << "the video opened without another press";
        EXPECT_EQ(video.names.count("广告视频"), 1u);
        const std::string thanksText = en ? "Thank you for your support!" : "感谢支持！";
        EXPECT_TRUE(thanks.hasText(thanksText));
        EXPECT_FALSE(thanks.hasText(caption));
        EXPECT_TRUE(thanks.interactable.at("支持一下作者"));
        EXPECT_FALSE(later.hasText(thanksText)) << "the notice goes away by itself";
        keep(t + "-loading");
        keep(t + "-thanks");
    }
}

// A locked cover of free play pressed while the video loads: the cover says so; a press on
// another cover moves the wait to it; then the video opens, and its reward opens that level.
TEST_F(ControlsRun, ALockedCoverWaitsForTheVideoThenUnlocks) {
    play({"click 自由体验", "wait 0.5", "click 音感测试/解锁底板#1", "wait 0.3", dump("loading"),
          shot("cover-loading"), "click 音感测试/解锁底板#2", "wait 0.2", dump("moved"), "wait 3",
          dump("video"), "wait 5.5", "click 广告视频/关闭广告", "wait 0.3", dump("unlocked"),
          "quit"});
    ASSERT_FALSE(HasFailure());
    const Shown loading = shown("loading"), moved = shown("moved"), video = shown("video"),
                unlocked = shown("unlocked");
    EXPECT_EQ(loading.allTexts.count("加载中…"), 1u);
    EXPECT_EQ(moved.allTexts.count("加载中…"), 1u) << "one cover waits at a time";
    EXPECT_EQ(loading.allTexts.count("广告\n永久解锁"), 9u) << "levels 4 to 8 but the pressed one";
    EXPECT_EQ(moved.allTexts.count("广告\n永久解锁"), 9u) << "the first cover's caption is back";
    EXPECT_TRUE(video.names.count("广告视频"));
    EXPECT_EQ(video.allTexts.count("加载中…"), 0u) << "the cover's caption is back";
    EXPECT_EQ(loading.names.count("解锁底板"), 14u) << "levels 4 to 10 of both tests";
    EXPECT_EQ(unlocked.names.count("解锁底板"), 13u) << "one level opened";
    EXPECT_EQ(unlocked.allTexts.count("广告\n永久解锁"), 9u) << "a level of 4 to 8 opened for good";
    keep("cover-loading");
}

}  // namespace
