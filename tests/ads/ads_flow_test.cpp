// The rewarded video as the user meets it: the start scene's Ads component on the simulated SDK,
// the virtual clock, clicks through the real pointer path.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "ads_fixture.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace {

using AdsFlowTest = AdsTest;

// Steps the virtual clock frame by frame, so readiness is checked to be absent in each frame
// before the 2 s mark and present at it.
TEST_F(AdsFlowTest, VideoBecomesReadyAfterTheLoadTime) {
    setEnv("TINGLI_ADS_SIM_LOAD_SECONDS", "2");
    start();
    // At 1/60 s a frame, 2 s is 120 steps. The 1e-9 slack keeps a floating-point sum that lands
    // just under 2.0 from entering the loop once more and asserting that the video is not ready.
    while (e().time() < 2.0 - 1e-9) {
        ASSERT_FALSE(Ads::instance->IsReady()) << "at " << e().time();
        e().frame();
    }
    // IsReady sees the load at once, while its log line comes through the SDK's event thread, so
    // readiness leads the line by a frame.
    EXPECT_TRUE(Ads::instance->IsReady()) << "at " << e().time();
    EXPECT_EQ(logCount("Developer callback onAdLoad :"), 0)
        << "delivered in the frame that sent it";
    e().frame();
    EXPECT_EQ(logCount(std::string("Developer callback onAdLoad :") + kPlacement), 1) << logText();
}

// Follows one reward from the end of the countdown to its payout: earning it only marks it as due,
// closing the video sends the event, and the frame after that pays, counts and announces it once.
TEST_F(AdsFlowTest, WatchedVideoPaysSuccessOnceInTheNextFrameStep) {
    start();
    waitUntilReady();
    PlayCallbacks calls;
    calls.play();
    ASSERT_NE(sim()->videoScreen(), nullptr);
    EXPECT_FALSE(Ads::instance->IsReady()) << "the shown video is used up";
    ASSERT_TRUE(waitForLog("Developer onAdVideoStartEvent------->"));

    watchToTheEnd();
    auto* countdown = find(sim()->videoScreen(), "倒计时");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getComponent<eng::Text>()->text, "已获得奖励");
    e().runFor(1.0);
    EXPECT_EQ(calls.success, 0) << "a reward is paid on the close, not before";

    click(closeButton());
    // The close is sent in the click's frame; the next frame delivers it and its step pays.
    EXPECT_EQ(calls.success, 0) << "paid in the close's own frame";
    // The close event has not been delivered yet, so nothing is queued for payout either.
    EXPECT_EQ(Ads::交接().待付数(), 0u);
    EXPECT_EQ(logCount("Developer onAdVideoClosedEvent"), 0);
    e().frame();
    EXPECT_EQ(calls.success, 1);
    EXPECT_EQ(calls.successThread, std::this_thread::get_id()) << "paid on the main thread";
    EXPECT_EQ(playCount(), 1);
    EXPECT_EQ(countEvents, 1);
    EXPECT_EQ(logCount("广告回调：test::成功"), 1);

    // Further frames would expose a reward that stayed due and was paid again.
    e().runFor(2.0);
    EXPECT_EQ(calls.success, 1) << "paid twice";
    EXPECT_EQ(playCount(), 1);
    EXPECT_EQ(countEvents, 1);
    EXPECT_EQ(calls.others(), 0);
    EXPECT_EQ(sim()->videoScreen(), nullptr);
    // The payout must clear this flag: watchToTheEnd waits on it, so a leftover true would end the
    // second watch's wait at once.
    EXPECT_FALSE(Ads::canReward());

    // The next video loads after the close; a second watch counts on.
    waitUntilReady();
    // The same counters are used again, so the second payout shows as 2 and not as a fresh 1.
    calls.play();
    watchToTheEnd();
    click(closeButton());
    ASSERT_TRUE(waitFor([&] { return calls.success == 2; })) << logText();
    EXPECT_EQ(playCount(), 2);
    EXPECT_EQ(countEvents, 2);
}

// A full-screen panel on the top layer, counting the clicks it gets.
struct Blocker {
    eng::GameObject* object = nullptr;
    int clicks = 0;
};

TEST_F(AdsFlowTest, VideoCoversEveryPanelAndClosingEarlyPaysNothing) {
    start();
    Blocker blocker;
    blocker.object = world().create("遮挡面板", UI::单例().获取层级对象(UI层级::弹层));
    // Anchors at opposite corners with a zero size delta stretch the panel over its whole parent
    // layer.
    auto& r = blocker.object->rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    blocker.object->addComponent<eng::Image>();
    blocker.object->addComponent<eng::Button>()->onClickEvent.add(
        eng::Callback<>([&blocker] { ++blocker.clicks; }, "test::遮挡"));
    // The control for the checks below: with clicks known to reach the panel, a count that stays
    // at 1 means the video held them back.
    click(blocker.object);
    ASSERT_EQ(blocker.clicks, 1) << "the panel takes clicks while no video is up";

    waitUntilReady();
    PlayCallbacks calls;
    calls.play();
    ASSERT_NE(sim()->videoScreen(), nullptr);
    eng::GameObject* canvas = UI::单例().画布对象();
    // The last child of the canvas is the topmost, so the video has to be added after the layer
    // objects, the blocker's included.
    EXPECT_EQ(canvas->child(canvas->childCount() - 1), sim()->videoScreen())
        << "the video goes above the four layers";

    // A press anywhere lands on the video, never on the panel beneath.
    auto centre = eng::canvasCenter(e(), *closeButton());
    ASSERT_TRUE(centre);
    EXPECT_EQ(eng::EventSystem::raycast(world(), *centre), closeButton());
    // Aimed at the panel's centre but sent through the pointer path, so the video gets it: the SDK
    // reports an ad click and the panel's count does not move.
    click(blocker.object);
    ASSERT_TRUE(waitForLog(std::string("Developer callback onAdClick :") + kPlacement))
        << logText();
    EXPECT_EQ(blocker.clicks, 1);

    // Closes before the reward is earned: watchToTheEnd needs 5 s for the countdown, and only 2 s
    // have been run here.
    e().runFor(2.0);
    click(closeButton());
    EXPECT_EQ(sim()->videoScreen(), nullptr);
    EXPECT_EQ(blocker.clicks, 1) << "the close button's click went through";
    ASSERT_TRUE(waitForLog("Developer onAdVideoClosedEvent------->")) << logText();
    e().runFor(6.0);  // past the time the countdown would have ended
    EXPECT_EQ(calls.success, 0);
    EXPECT_EQ(calls.others(), 0);
    EXPECT_EQ(playCount(), 0);
    // playCount reads 0 for an absent key too, so this tells a count that was never written from a
    // stored 0.
    EXPECT_FALSE(e().prefs().hasKey("广告播放次数"));
    EXPECT_EQ(countEvents, 0);
    EXPECT_EQ(logCount("Developer onReward"), 0);
    EXPECT_EQ(logCount("广告回调："), 0);

    click(blocker.object);
    EXPECT_EQ(blocker.clicks, 2) << "the panel takes clicks again once the video is gone";
}

// With the preference set, PlayAd calls success inside the call and leaves the rest alone: no
// video screen, no play count, no event and not even a log line.
TEST_F(AdsFlowTest, PreferenceGrantsTheRewardAtOnceWithoutAVideo) {
    start();
    waitUntilReady();
    // The load's own line comes from the SDK's thread and may trail the readiness.
    ASSERT_TRUE(waitForLog("Developer callback onAdLoad")) << logText();
    e().prefs().setInt("mmmmmgg", 1);
    // Taken only after the load line has arrived; a late one would raise the count and break the
    // comparison at the end.
    int linesBefore = lines();
    PlayCallbacks calls;
    calls.play();
    EXPECT_EQ(calls.success, 1) << "runs before PlayAd returns";
    EXPECT_EQ(sim()->videoScreen(), nullptr);
    EXPECT_TRUE(Ads::instance->IsReady()) << "the loaded video is kept";
    e().runFor(1.0);
    EXPECT_EQ(calls.success, 1);
    EXPECT_EQ(calls.others(), 0);
    EXPECT_FALSE(e().prefs().hasKey("广告播放次数"));
    EXPECT_EQ(countEvents, 0);
    EXPECT_EQ(lines(), linesBefore) << logText();
}

// A refused PlayAd must leave no trace: no callback, no log line, no change of screen, and no
// replacement of the callback that a video already showing will pay.
TEST_F(AdsFlowTest, WithoutAReadyVideoPlayAdDoesNothing) {
    struct Case {
        const char* what;
        bool showFirst;  // a video is already up (so none is ready)
    };
    // start() builds a new engine for each case, so the video left open by one does not reach the
    // next.
    for (const Case& c : {Case{"before the first load", false}, Case{"while showing", true}}) {
        SCOPED_TRACE(c.what);
        start();
        // Waits out the start-up event, here and for the video's start below, so that neither adds
        // a line after linesBefore is taken.
        ASSERT_TRUE(waitForLog("Developer callback didGetUserLocation()"));
        PlayCallbacks first;
        if (c.showFirst) {
            waitUntilReady();
            first.play();
            ASSERT_TRUE(waitForLog("Developer onAdVideoStartEvent"));
        }
        // Null in the first case and the open video in the second, so the later comparison covers
        // both a screen wrongly opened and one wrongly replaced.
        eng::GameObject* screen = sim()->videoScreen();
        auto shownCallback = Ads::instance->callBack();
        int linesBefore = lines();

        PlayCallbacks calls;
        calls.play();
        // Half a second is well short of the 3 s load and of the countdown, so neither should
        // finish and log a line of its own.
        e().runFor(0.5);
        EXPECT_EQ(calls.success + calls.others(), 0);
        EXPECT_EQ(lines(), linesBefore) << logText();
        EXPECT_EQ(sim()->videoScreen(), screen);
        EXPECT_TRUE(Ads::instance->callBack() == shownCallback)
            << "the shown video keeps its callback";
    }
}

TEST_F(AdsFlowTest, FailedLoadsAreLoggedAndTheSdkKeepsTrying) {
    setEnv("TINGLI_ADS_SIM_FAILED_LOADS", "2");
    start();
    const std::string failLine = std::string("Developer callback onAdLoadFail :") + kPlacement +
                                 "--erg.code:no_fill--msg:no video available";
    // Two failed loads of 3 s each, then one that succeeds: ready after three load times.
    while (!Ads::instance->IsReady()) {
        // Three loads of 3 s end at 9.0 s; the extra 0.2 s allows 12 frames of slack and stops the
        // loop if the video never becomes ready.
        ASSERT_LT(e().time(), 9.2) << logText();
        e().frame();
    }
    EXPECT_GE(e().time(), 9.0);
    const std::string loadLine = std::string("Developer callback onAdLoad :") + kPlacement;
    ASSERT_TRUE(waitForLog(loadLine)) << logText();
    // Events arrive in the order sent, so both failures are logged by now.
    auto all = e().log().lines();
    // Compares whole lines, so the placement, error code and message must all match, and a third
    // failure would be caught as well.
    EXPECT_EQ(std::count(all.begin(), all.end(), failLine), 2) << logText();
    auto firstFail = std::find(all.begin(), all.end(), failLine);
    EXPECT_LT(firstFail - all.begin(), std::find(all.begin(), all.end(), loadLine) - all.begin());
}

TEST_F(AdsFlowTest, ConsentDialogOnlyForTheEuWithUnknownConsent) {
    struct Case {
        const char* eu;
        const char* consent;  // null: not set
        int location;
        bool dialog;
        const char* answer;  // button to click in the dialog
        int level;           // consent afterwards
    };
    // The dialog needs both the EU and a consent that is unset or unknown. In the first row 同意
    // moves the level from unknown to granted; in the last, outside the EU, it stays unknown and
    // nobody is asked.
    const Case cases[] = {
        {"1", nullptr, adsdk::kLocationEuropeanUnion, true, "同意", adsdk::kConsentGranted},
        {"1", "unknown", adsdk::kLocationEuropeanUnion, true, "拒绝", adsdk::kConsentDenied},
        {"1", "granted", adsdk::kLocationEuropeanUnion, false, nullptr, adsdk::kConsentGranted},
        {"1", "denied", adsdk::kLocationEuropeanUnion, false, nullptr, adsdk::kConsentDenied},
        {"0", nullptr, adsdk::kLocationElsewhere, false, nullptr, adsdk::kConsentUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("eu=") + c.eu + " consent=" + (c.consent ? c.consent : "-"));
        setEnv("TINGLI_ADS_SIM_EU", c.eu);
        // A null removes the variable, so the last row does not inherit "denied" from the row
        // before it.
        setEnv("TINGLI_ADS_SIM_CONSENT", c.consent);
        start();
        ASSERT_TRUE(
            waitForLog("Developer callback didGetUserLocation(): " + std::to_string(c.location)))
            << logText();
        // A few frames after the location is known let a dialog open, including one that should
        // not, before its presence is compared.
        e().runFrames(3);
        ASSERT_EQ(sim()->consentScreen() != nullptr, c.dialog);
        if (c.dialog) {
            EXPECT_EQ(sim()->consentScreen()->name(), "广告同意");
            EXPECT_EQ(sim()->consentLevel(), adsdk::kConsentUnknown);
            click(find(sim()->consentScreen(), c.answer));
            e().frame();
            EXPECT_EQ(sim()->consentScreen(), nullptr);
        }
        EXPECT_EQ(sim()->consentLevel(), c.level);
    }
}

// Records which thread writes each kind of log line: the SDK handlers' lines must all come from
// its event thread, the payout line and the success callback from the main one.
TEST_F(AdsFlowTest, SdkEventsArriveOffTheMainThreadAndArePaidOnIt) {
    const auto mainThread = std::this_thread::get_id();
    // Which threads wrote the handlers' lines and the payout line. Shared with the sink, which
    // may outlive this test's body until the engine goes.
    struct Writers {
        // The sink runs on whichever thread logs, so the SDK's thread and the main thread can both
        // reach the map.
        std::mutex m;
        std::map<std::string, std::set<std::thread::id>> byLine;
    };
    auto writers = std::make_shared<Writers>();
    const std::vector<std::string> heads = {"Developer callback onAdLoad :",
                                            "Developer onAdVideoStartEvent",
                                            "Developer onAdVideoEndEvent",
                                            "Developer onReward",
                                            "Developer onAdVideoClosedEvent",
                                            "Developer callback didGetUserLocation",
                                            "广告回调："};
    // The sink is added before the scene loads, so lines logged during start-up, such as the user
    // location, are recorded too.
    start([&] {
        e().log().addSink([writers, heads](eng::LogLevel, std::string_view line) {
            for (const auto& h : heads)
                if (line.substr(0, h.size()) == h) {
                    std::lock_guard lock(writers->m);
                    writers->byLine[h].insert(std::this_thread::get_id());
                }
        });
    });
    waitUntilReady();
    PlayCallbacks calls;
    calls.play();
    // The first video adds only a close; the second one earns the reward, so a success count of 1
    // can come only from it.
    click(closeButton());  // early: no reward
    ASSERT_TRUE(waitForLog("Developer onAdVideoClosedEvent"));
    waitUntilReady();
    calls.play();
    watchToTheEnd();
    click(closeButton());
    ASSERT_TRUE(waitFor([&] { return calls.success == 1; })) << logText();

    ASSERT_TRUE(waitForLog("Developer onAdVideoClosedEvent", 2));
    std::lock_guard lock(writers->m);
    for (const auto& head : heads) {
        SCOPED_TRACE(head);
        // Checked before the lookup below, because operator[] would quietly create an empty set
        // for a head that was never logged.
        ASSERT_EQ(writers->byLine.count(head), 1u) << logText();
        const auto& ids = writers->byLine[head];
        if (head == "广告回调：") {
            EXPECT_EQ(ids, std::set<std::thread::id>{mainThread});
        } else {
            EXPECT_EQ(ids, std::set<std::thread::id>{sim()->eventThread()});
            // Not implied by the line above: if the SDK's event thread were the main thread, that
            // comparison would still pass.
            EXPECT_EQ(ids.count(mainThread), 0u);
        }
    }
    EXPECT_EQ(calls.successThread, mainThread);
}

}  // namespace
