// The Ads component's SDK handlers driven directly (as the SDK's thread would call them), the
// frame step's payout, the log lines, and the app key staying secret.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ads_fixture.h"
#include "services/构建设置.h"

namespace {

// Each test feeds handler calls into one Ads component and checks what comes out in the log, on
// screen or in the play count. A callback given to showAutoAd becomes payable once onReward and
// then onAdVideoClosedEvent have come. The close puts it in the queue behind Ads::交接(), and the
// next engine frame runs it, raises the count and fires the count event. Callbacks and listener
// both write to notes, so one vector shows their order. The app key tests play a whole video
// through the home screen instead, because the key could leak at any step.
class AdsHandlersTest : public AdsTest {
  protected:
    // No video ever loads, so only the test sends events.
    void SetUp() override {
        AdsTest::SetUp();
        setEnv("TINGLI_ADS_SIM_LOAD_SECONDS", "3600");
        start();
        // The location answer is the only event of its own; let it pass first.
        ASSERT_TRUE(waitForLog("Developer callback didGetUserLocation()"));
    }
    // Looks the instance up on each call, so it follows the component of a newly started engine.
    // It must not be used between makeEngine() and start(), when the pointer is null.
    Ads& ads() { return *Ads::instance; }
    adsdk::AdSdk& 所用SDK() { return *Ads::instance->所用SDK(); }

    // A callback that notes its name, and an event listener that notes the count at each firing.
    eng::Callback<> noting(const std::string& name) {
        // The second argument is the name the payout logs, so noting("A") shows up as
        // "广告回调：test::A".
        return eng::Callback<>([this, name] { notes.push_back(name); }, "test::" + name);
    }
    void listen() {
        // The count is read while the event fires, so "count 1" proves that it was raised before
        // the listeners ran.
        事件::单例().添加监听事件("更新广告播放次数", eng::Callback<>([this] {
                                      notes.push_back("count " + std::to_string(playCount()));
                                  }));
    }
    // Reward first, then close: a close that finds no recorded reward pays nothing.
    void watched() {
        adsdk::AdEventArgs args;
        args.placementId = kPlacement;
        ads().onReward(所用SDK(), args);
        ads().onAdVideoClosedEvent(所用SDK(), args);
    }
    // Returns the index of the first log line equal to the whole of line, or -1. Check for -1
    // before comparing two positions.
    int indexOf(const std::string& line) {
        auto all = e().log().lines();
        auto it = std::find(all.begin(), all.end(), line);
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }

    std::vector<std::string> notes;
};

TEST_F(AdsHandlersTest, HandlersLogTheirExactLines) {
    using Args = adsdk::AdEventArgs;
    using Handler = void (Ads::*)(adsdk::AdSdk&, const Args&);
    struct Case {
        Handler handler;
        Args args;
        std::string line;
    };
    // The braces hold placement id, error code, error message and extras. The start event's extras
    // are listed with show_id first but expected with placement_id first, since the JSON keys come
    // out sorted. Empty extras must still log "{}".
    const Case cases[] = {
        {&Ads::onAdLoad, {"p-load", "", "", {}}, "Developer callback onAdLoad :p-load"},
        {&Ads::onAdLoadFail,
         {"p-fail", "E42", "no fill here", {}},
         "Developer callback onAdLoadFail :p-fail--erg.code:E42--msg:no fill here"},
        {&Ads::onAdVideoStartEvent,
         {"p1", "", "", {{"show_id", "s-1"}, {"placement_id", "p1"}}},
         R"(Developer onAdVideoStartEvent------->{"placement_id":"p1","show_id":"s-1"})"},
        {&Ads::onAdVideoEndEvent,
         {"p2", "", "", {{"reward", "1"}}},
         R"(Developer onAdVideoEndEvent------->{"reward":"1"})"},
        {&Ads::onAdClick, {"p-click", "", "", {}}, "Developer callback onAdClick :p-click"},
        {&Ads::onReward,
         {"p3", "", "", {{"note", "say \"hi\""}}},
         R"(Developer onReward------->{"note":"say \"hi\""})"},
        {&Ads::onAdVideoClosedEvent,
         {"p4", "", "", {}},
         "Developer onAdVideoClosedEvent------->{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        (ads().*c.handler)(所用SDK(), c.args);
        auto all = e().log().lines();
        EXPECT_EQ(std::count(all.begin(), all.end(), c.line), 1) << logText();
    }

    // A failed play logs its error as JSON.
    ads().onAdVideoPlayFail(所用SDK(), {"p5", "pf-code", "busy \"now\"", {}});
    std::string failLine;
    for (auto& l : e().log().lines())
        if (l.rfind("Developer onAdVideoPlayFail", 0) == 0 && l.find("pf-code") != l.npos)
            failLine = l;
    ASSERT_FALSE(failLine.empty()) << logText();
    // With exceptions turned off, malformed JSON yields a discarded value, so the is_object()
    // check fails with the log line instead of the parse throwing.
    auto error = nlohmann::json::parse(failLine.substr(failLine.find('{')), nullptr, false);
    ASSERT_TRUE(error.is_object()) << failLine;
    EXPECT_EQ(error.value("code", ""), "pf-code");
    EXPECT_EQ(error.value("message", ""), "busy \"now\"");

    // The location answer names the location as a number.
    for (int location : {0, 17, -3}) {  // 2 is the simulated user's own answer
        Ads::GetLocationListener(所用SDK(), e().log()).didGetUserLocation(location);
        EXPECT_EQ(logCount("Developer callback didGetUserLocation(): " + std::to_string(location)),
                  1);
    }
}

TEST_F(AdsHandlersTest, EuLocationAsksForConsentOnlyWhileItIsUnknown) {
    auto* s = sim();
    e().runFrames(2);
    ASSERT_EQ(s->consentScreen(), nullptr) << "the simulated user is outside the EU";
    Ads::GetLocationListener(所用SDK(), e().log())
        .didGetUserLocation(adsdk::kLocationEuropeanUnion);
    e().frame();
    ASSERT_NE(s->consentScreen(), nullptr);
    click(find(s->consentScreen(), "同意"));
    e().frame();
    EXPECT_EQ(s->consentLevel(), adsdk::kConsentGranted);
    EXPECT_EQ(s->consentScreen(), nullptr);
    EXPECT_EQ(logCount("simulated ad SDK: consent granted"), 1);

    // The same answer again: the level granted by the click still stands, so no second screen may
    // appear in the next two frames.
    Ads::GetLocationListener(所用SDK(), e().log())
        .didGetUserLocation(adsdk::kLocationEuropeanUnion);
    e().runFrames(2);
    EXPECT_EQ(s->consentScreen(), nullptr) << "consent is known now";
}

TEST_F(AdsHandlersTest, RewardedClosesBeforeOneFrameStepArePaidInOrderInThatStep) {
    listen();
    ads().showAutoAd(noting("A"));
    watched();
    ads().onAdVideoClosedEvent(所用SDK(), {});  // a second close of the same video pays nothing
    // Replaces the current callback while A is still unpaid. A is already in the queue, so it is
    // not overwritten and the queue holds two.
    ads().showAutoAd(noting("B"));
    watched();
    EXPECT_EQ(Ads::交接().待付数(), 2u);
    EXPECT_TRUE(notes.empty()) << "nothing is paid outside the frame step";
    EXPECT_FALSE(e().prefs().hasKey("广告播放次数"));

    e().frame();
    // Each payout finishes before the next begins: callback, count, event. Running both callbacks
    // first would give "A", "B" ahead of the counts and fail here.
    EXPECT_EQ(notes, (std::vector<std::string>{"A", "count 1", "B", "count 2"}));
    EXPECT_EQ(playCount(), 2);
    int a = indexOf("广告回调：test::A"), b = indexOf("广告回调：test::B");
    EXPECT_GE(a, 0) << logText();
    EXPECT_GT(b, a);

    e().runFor(1.0);
    EXPECT_EQ(notes.size(), 4u) << "paid again";
    EXPECT_EQ(Ads::交接().待付数(), 0u);
}

TEST_F(AdsHandlersTest, RewardWithoutCloseWaitsForTheNextClose) {
    listen();
    // Starting from 41 shows that a payout adds to the stored count, 41 + 1 = 42, and does not
    // start again from zero.
    e().prefs().setInt("广告播放次数", 41);
    ads().showAutoAd(noting("A"));
    ads().onReward(所用SDK(), {});
    e().runFor(1.0);
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(Ads::canReward());

    // Another video is shown before the close arrives: the close pays that video's callback.
    ads().showAutoAd(noting("B"));
    EXPECT_TRUE(Ads::canReward());
    ads().onAdVideoClosedEvent(所用SDK(), {});
    // The close uses up the reward at once, before the frame that pays it. That is why the further
    // close below finds nothing to pay.
    EXPECT_FALSE(Ads::canReward());
    e().frame();
    EXPECT_EQ(notes, (std::vector<std::string>{"B", "count 42"}));
    EXPECT_EQ(playCount(), 42);

    ads().onAdVideoClosedEvent(所用SDK(), {});
    e().runFor(1.0);
    EXPECT_EQ(notes.size(), 2u) << "a close without a reward pays nothing";
}

TEST_F(AdsHandlersTest, ANewEngineInheritsNoVideoAndNoPendingReward) {
    ads().showAutoAd(noting("A"));
    // Together with the lines below, this leaves both kinds of state behind: A waiting in the
    // queue, and B as the current callback with its reward recorded.
    watched();  // queued, not yet paid
    ads().showAutoAd(noting("B"));
    ads().onReward(所用SDK(), {});  // recorded, not yet closed

    makeEngine();  // the old engine goes without another frame
    ASSERT_EQ(Ads::instance, nullptr) << "points at the freed component";
    // The queue, the reward flag and the current callback are reached through static functions,
    // even with no component alive, so they have to be emptied when the engine goes.
    EXPECT_EQ(Ads::交接().待付数(), 0u);
    EXPECT_FALSE(Ads::canReward());
    EXPECT_FALSE(Ads::交接().当前回调());
    PlayCallbacks calls;
    calls.play();  // no Ads in this engine
    e().runFor(0.5);
    EXPECT_EQ(calls.success + calls.others(), 0);

    start();
    // Had B and its reward survived, this close would queue B; had A survived in the queue, the
    // frames that follow would pay it.
    ads().onAdVideoClosedEvent(所用SDK(), {});
    e().runFor(0.5);
    EXPECT_TRUE(notes.empty()) << "a reward of the old engine was paid in the new one";
}

// The app key, from the environment or from a settings file, is handed to the SDK and nowhere
// else: not to the log, not to any file in the data folder, not to any text on screen.
class AdsAppKeyTest : public AdsTest {
  protected:
    static constexpr const char* kEnvKey = "9c4e1f7a2b6d03e58a1c7f4b9e2d6a05";
    static constexpr const char* kFileKey = "e07b5d2c9a4f16e3b8d0c5a7f2e9b413";

    void TearDown() override {
        AdsTest::TearDown();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        if (!settingsDir.empty()) std::filesystem::remove_all(settingsDir, ec);
    }
    std::string settingsJson() const {
        return nlohmann::json{{"ads_app_id", "00000000000000"},
                              {"ads_app_key", kFileKey},
                              {"ads_placement_id", "11111111111111"},
                              {"join_group_url", "https://example.org/join"}}
            .dump();
    }
    // skip is the settings file, which holds the key by design; it matters when that file lies
    // inside the data folder, where the walk reaches it. Both keys are searched for in each case,
    // so a key that was read from the file but overridden by the environment is covered too.
    void expectNoKeyAnywhere(const std::filesystem::path& skip) {
        for (const char* key : {kEnvKey, kFileKey}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(logCount(key), 0) << logText();
            for (auto& t : worldTexts())
                EXPECT_EQ(t.find(key), std::string::npos) << t;
            for (auto& f : std::filesystem::recursive_directory_iterator(dataDir)) {
                if (!f.is_regular_file() || f.path() == skip) continue;
                std::ifstream in(f.path(), std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                EXPECT_EQ(text.str().find(key), std::string::npos) << f.path();
            }
        }
    }

    std::filesystem::path settingsDir;
};

TEST_F(AdsAppKeyTest, KeyIsNeverLoggedShownOrWritten) {
    struct Case {
        const char* what;
        bool envKey;       // TINGLI_ADS_APP_KEY set
        bool namedFile;    // TINGLI_SETTINGS names a file outside the data folder
        const char* used;  // the key the program should read
    };
    const Case cases[] = {
        {"environment over a named file", true, true, kEnvKey},
        {"settings.json in the data folder", false, false, kFileKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setEnv("TINGLI_ADS_APP_KEY", c.envKey ? kEnvKey : nullptr);
        std::filesystem::path file;
        if (c.namedFile) {
            settingsDir = testsupport::makeTempDir("settings");
            file = settingsDir / "ads.json";
            setEnv("TINGLI_SETTINGS", file.c_str());
        } else {
            file = dataDir / "settings.json";
            setEnv("TINGLI_SETTINGS", nullptr);
        }
        testsupport::writeFile(file, settingsJson());

        start();
        // Without this check the searches below would pass for a key that never entered the
        // program. In the first case both sources hold a key, so it also pins that the environment
        // wins.
        ASSERT_EQ(构建设置::当前().应用密钥, c.used) << "the key was not read at all";
        waitUntilReady();
        click(homeButton("支持一下作者"));
        ASSERT_NE(sim()->videoScreen(), nullptr);
        expectNoKeyAnywhere(file);
        watchToTheEnd();
        click(closeButton());
        ASSERT_TRUE(waitFor([&] { return logCount("十分感谢") == 1; })) << logText();
        click(homeButton("一键加群"));
        e().runFor(1.0);
        // The second search comes after the payout and the group button, so it also covers what
        // those steps log and write.
        expectNoKeyAnywhere(file);
        ASSERT_TRUE(std::filesystem::exists(dataDir / "prefs.json")) << "nothing was written";
        // The data folder is kept from case to case, so a settings file left here would be read by
        // a later one. When the file was elsewhere there is nothing to remove, and remove() just
        // returns false.
        std::filesystem::remove(dataDir / "settings.json");
    }
}

}  // namespace
