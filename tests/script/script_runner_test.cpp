// The script runner on a small scene, frame by frame on the virtual clock: clicks by path go
// through hit testing and wait for their button up to five seconds of game time, keys arrive as
// a press and a release in successive frames, dumps are written atomically with the frame's
// time, and every bad line is counted and named while the script goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>

#include "engine/platform/key_names.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "program/脚本.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Notes the keyboard state of one key in every frame.
class KeyRecorder : public eng::Component {
  public:
    // Asks for updates from construction on, so a recorder added before the script starts sees the
    // press wherever it falls.
    explicit KeyRecorder(eng::KeyCode k) : key(k) { wantUpdates(); }
    void update() override {
        auto& kb = engine().keyboard();
        // The three flags are read in one call and each call adds one record, so positions in the
        // vector can be compared as frame numbers.
        frames.push_back({kb.wentDown(key), kb.wentUp(key), kb.held(key)});
    }
    struct Frame {
        bool down, up, held;
    };
    eng::KeyCode key;
    std::vector<Frame> frames;
};

// Tests build buttons with button(), hand the lines to start(), step the engine with runScript()
// or runUntil(), then look up clicks and clickTimes by the pointer button() returned.
class ScriptRunner : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        makeCanvas();
    }
    // Kept apart from SetUp() because a test that calls makeEngine() for each case needs a canvas
    // in the new world before it can add buttons.
    void makeCanvas() {
        canvas = world().create("画布");
        canvas->addComponent<eng::Canvas>();
    }
    // A null parent means the canvas. Siblings are drawn in the order they are created, so a
    // button made later lies on top where two overlap.
    eng::GameObject* button(const std::string& name, eng::GameObject* parent, eng::Vec2 pos) {
        auto* o = world().create(name, parent ? parent : canvas);
        o->rect().anchoredPosition = pos;
        o->rect().sizeDelta = {100, 60};
        o->addComponent<eng::Image>();
        // Counted by object and not by name, since tests give several buttons the same name.
        o->addComponent<eng::Button>()->onClickEvent.add([this, o] {
            ++clicks[o];
            clickTimes[o].push_back(e().time());
        });
        return o;
    }
    // Replaces `script`, so runScript() and the error checks refer to the script started last.
    脚本执行* start(const std::vector<std::string>& lines) {
        auto* o = world().create("脚本");
        script = o->addComponent<脚本执行>();
        script->开始(lines, {});
        return script;
    }
    // Runs frames until the script is done (or `limit` seconds of game time have passed).
    void runScript(double limit = 30) {
        // The limit is compared with the engine clock itself, so frames run before this call count
        // towards it too.
        while (!script->完成() && e().time() < limit)
            e().frame();
        // A fatal failure leaves this helper only; the calling test still goes on to its own
        // checks.
        ASSERT_TRUE(script->完成()) << logText();
    }
    void runUntil(double t) {
        // Summed frame steps can end a hair below t; the small tolerance keeps that from costing
        // one frame more.
        while (e().time() + 1e-9 < t)
            e().frame();
    }

    eng::GameObject* canvas = nullptr;
    脚本执行* script = nullptr;
    std::map<eng::GameObject*, int> clicks;
    std::map<eng::GameObject*, std::vector<double>> clickTimes;
};

TEST_F(ScriptRunner, ClicksTheButtonThePathMeans) {
    auto* group = world().create("组", canvas);
    auto* row = world().create("行", group);
    // A braced list is evaluated from left to right, so the drawing order is keys[0], keys[1],
    // keys[2], which the # numbers below rely on. The buttons are 300 apart and 100 wide, so none
    // covers another.
    eng::GameObject* keys[] = {button("键", row, {-300, 0}), button("键", row, {0, 0}),
                               button("键", row, {300, 0})};
    auto* other = button("键", world().create("别处", canvas), {0, -300});  // drawn last
    start({"click 组/键#2", "click 键", "click 行/*#3", "click 组/*"});
    runScript();
    EXPECT_EQ(script->错误数(), 0) << logText();
    EXPECT_EQ(clicks[keys[0]], 0);
    EXPECT_EQ(clicks[keys[1]], 1) << "组/键#2: the second in drawing order";
    EXPECT_EQ(clicks[keys[2]], 2) << "行/*#3, then 组/*: the topmost under 组";
    EXPECT_EQ(clicks[other], 1) << "键: the topmost of all";
}

TEST_F(ScriptRunner, TheClickIsAPointerPressSoWhatCoversTheButtonTakesIt) {
    struct Case {
        const char* what;
        bool cover, interactable;
        int buttonClicks, coverClicks;
    };
    // In the last case the button is shown but not interactable. The line must still end without
    // an error, because only a button that isn't shown is waited for.
    const Case cases[] = {
        {"uncovered", false, true, 1, 0},
        {"covered by a later button", true, true, 0, 1},
        {"not interactable: clicked, nothing happens", false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The new engine has no canvas or buttons. The counts are cleared because they are keyed
        // by address, and a new object may get the address of an old one.
        makeEngine();
        clicks.clear();
        makeCanvas();
        auto* b = button("提交", nullptr, {0, 0});
        b->getComponent<eng::Button>()->interactable = c.interactable;
        // The cover spans x from -30 to 70 and the button -50 to 50, so the button's centre is
        // covered while a strip at its left stays free. Made second, the cover is drawn on top.
        auto* cover = button("盖子", nullptr, {20, 0});
        cover->setActive(c.cover);
        start({"click 提交"});
        runScript();
        EXPECT_EQ(script->错误数(), 0) << logText();
        EXPECT_EQ(clicks[b], c.buttonClicks);
        EXPECT_EQ(clicks[cover], c.coverClicks);
    }
}

TEST_F(ScriptRunner, AClickWaitsForItsButtonToBeShown) {
    // The script starts before the button exists (as it does before the home screen's first
    // frame) and before the button's parent is active.
    start({"click 后来", "click 藏/按钮"});
    auto* box = world().create("藏", canvas);
    auto* inBox = button("按钮", box, {0, 200});
    box->setActive(false);
    // The second line starts only once the first has clicked, shortly after 1.0. It then waits
    // until about 3.0, well within its own five seconds.
    runUntil(1.0);
    EXPECT_EQ(script->错误数(), 0);
    auto* later = button("后来", nullptr, {0, 0});
    // Taken before the next frame runs, so the click has to carry a strictly later time.
    double made = e().time();
    runUntil(3.0);
    box->setActive(true);
    double shown = e().time();
    runScript();
    EXPECT_EQ(script->错误数(), 0) << logText();
    ASSERT_EQ(clickTimes[later].size(), 1u);
    EXPECT_GT(clickTimes[later][0], made);
    EXPECT_LT(clickTimes[later][0], made + 0.1) << "clicked as soon as it was shown";
    ASSERT_EQ(clickTimes[inBox].size(), 1u);
    EXPECT_GT(clickTimes[inBox][0], shown);
    EXPECT_LT(clickTimes[inBox][0], shown + 0.1);
}

TEST_F(ScriptRunner, AClickGivesUpAfterFiveSecondsOfGameTime) {
    auto* there = button("有", nullptr, {0, 0});
    runUntil(2.0);  // the wait counts from the line's start
    start({"click 没有", "click 有"});
    // Started at 2.0, the wait ends at 7.0; 6.9 and 7.1 lie on either side. That 有 has no click
    // yet shows that a waiting line holds back those after it.
    runUntil(6.9);
    EXPECT_EQ(script->错误数(), 0) << "gave up early";
    EXPECT_EQ(clicks[there], 0);
    runUntil(7.1);
    EXPECT_EQ(script->错误数(), 1);
    EXPECT_EQ(logCount("script line 1 (click 没有): no shown button matches \"没有\""), 1)
        << logText();
    runScript();
    EXPECT_EQ(clicks[there], 1) << "the script goes on after a bad line";
}

TEST_F(ScriptRunner, BadLinesAreNamedAndSkippedWithoutWaiting) {
    auto* there = button("有", nullptr, {0, 0});
    // The paths fail on an empty step, a number below 1, a number that isn't one, a star joined to
    // a name and a leading slash. The last two lines are well formed but name a missing folder and
    // a folder in place of a file.
    const std::vector<std::string> bad = {
        "click",
        "click 键盘//20",
        "click 提交#0",
        "click 提交#x",
        "click 体验*",
        "click /提交",
        "key",
        "key Nope",
        "key Keypad",
        "dump",
        "wobble",
        "wait soon",
        "click-at 10",
        "screenshot",
        "dump " + (dataDir / "no" / "d.json").string(),
        "dump " + dataDir.string(),
    };
    std::vector<std::string> lines = bad;
    // The comment and the empty line come after the bad lines, so they don't shift the numbers
    // checked below. If either counted as an error, the total would be too high.
    lines.push_back("# a comment");
    lines.push_back("");
    lines.push_back("click 有");
    start(lines);
    runScript();
    EXPECT_EQ(script->错误数(), static_cast<int>(bad.size())) << logText();
    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_EQ(logCount("script line " + std::to_string(i + 1) + " (" + bad[i] + "):"), 1)
            << bad[i] << "\n"
            << logText();
    EXPECT_EQ(logCount("cannot write the dump to"), 2) << logText();
    EXPECT_EQ(clicks[there], 1);
    // A single wait for a missing button would take five seconds.
    EXPECT_LT(e().time(), 0.5) << "a malformed click must not wait for a button";
}

TEST_F(ScriptRunner, AKeyIsAPressInOneFrameAndAReleaseInTheNext) {
    struct Case {
        const char* line;
        eng::KeyCode code;
    };
    // A letter's code is its lower-case character, so Z gives 'z', and names match in any case.
    // Keys without a character of their own have bit 30 set, as in SDL key codes. "Keypad Enter"
    // shows that a key name may hold a space.
    const Case cases[] = {
        {"key Z", 'z'},
        {"key return", '\r'},
        {"key Keypad Enter", (1 << 30) | 88},
        {"key F11", (1 << 30) | 68},
        {"key 2", '2'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        makeEngine();
        // Added before the script starts, so the frame with the press is among those recorded.
        auto* rec = world().create("rec")->addComponent<KeyRecorder>(c.code);
        start({c.line});
        runScript();
        // The script may be done before the release has arrived. Two more frames record it and
        // would also show a stray second press.
        e().runFrames(2);
        EXPECT_EQ(script->错误数(), 0) << logText();
        // -1 means not seen yet, which lets the loop notice a second press or release.
        int downAt = -1, upAt = -1, heldFrames = 0;
        for (int i = 0; i < static_cast<int>(rec->frames.size()); ++i) {
            const auto& f = rec->frames[static_cast<size_t>(i)];
            EXPECT_FALSE(f.down && f.up) << "press and release in one frame " << i;
            if (f.down) {
                EXPECT_EQ(downAt, -1) << "pressed twice";
                downAt = i;
            }
            if (f.up) {
                EXPECT_EQ(upAt, -1) << "released twice";
                upAt = i;
            }
            heldFrames += f.held;
        }
        ASSERT_GE(downAt, 0) << "the press never arrived";
        EXPECT_EQ(upAt, downAt + 1);
        // The key counts as held in the frame of the press and no longer in the frame of the
        // release.
        EXPECT_EQ(heldFrames, 1);
        EXPECT_TRUE(rec->frames[static_cast<size_t>(downAt)].held);
    }
}

TEST_F(ScriptRunner, DumpWritesTheShownSceneWithTheFramesTimeAtomically) {
    button("提交", world().create("面板", canvas), {0, 0});
    fs::path out = dataDir / "dumps" / "shown.json";
    // The folder has to exist first: a dump into a missing one is an error.
    fs::create_directories(out.parent_path());
    using namespace std::chrono;
    auto now = [] { return duration<double>(system_clock::now().time_since_epoch()).count(); };
    // Wall time doesn't follow the virtual clock, so it can only be checked to lie between two
    // readings around the run.
    double before = now();
    start({"wait 0.5", "dump " + out.string()});
    runScript();
    double after = now();
    EXPECT_EQ(script->错误数(), 0) << logText();
    std::ifstream in(out);
    // With exceptions off, broken JSON gives a discarded value, which the next check reports.
    auto d = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    // The dump is the last line and runScript() stops once the script is done, so the clock still
    // shows the frame of the dump.
    EXPECT_DOUBLE_EQ(d["time"].get<double>(), e().time())
        << "the time of the frame it was written in";
    EXPECT_GE(d["time"].get<double>(), 0.5 - 1e-9);
    EXPECT_GE(d["wall"].get<double>(), before - 1e-6);
    EXPECT_LE(d["wall"].get<double>(), after + 1e-6);
    std::vector<std::string> names;
    for (auto& o : d["objects"])
        names.push_back(o["name"]);
    // The script's own object stands outside the canvas and is not listed.
    EXPECT_EQ(names, (std::vector<std::string>{"画布", "面板", "提交"}));
    // Written through a temporary file that is gone: the folder holds the dump only.
    std::vector<std::string> files;
    for (auto& f : fs::directory_iterator(out.parent_path()))
        files.push_back(f.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"shown.json"});
}

}  // namespace
