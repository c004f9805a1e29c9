// The pitch test played from the computer keyboard: each of the 25 computer keys sounds its
// piano key at once, a held key does not repeat, presses do nothing while the level plays,
// Space and Return are the two buttons, and the labels follow a preference that outlives a
// restart without getting in the way of a click.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/mixer.h"
#include "engine/platform/key_names.h"
#include "heard_keys.h"
#include "pitch_fixture.h"
#include "support/key_press.h"
#include "support/signal_analysis.h"
#include "ui/琴键键位.h"

namespace {

using eng::Scancode;
using testsupport::pressKey;

eng::Scancode computerKey(int k) {
    return 琴键键位::全部()[k - 1].按键;
}

class PitchKeys : public PitchTest {
  protected:
    // Free play at `level`, its listening stage over.
    void answering(int level) {
        openFreePlay(level);
        listen();
        ASSERT_TRUE(pitch()->钢琴可弹);
    }
    eng::GameObject* label(const std::string& name) {
        auto* kb = pitch()->UI对象.at("键盘").对象;
        auto* group = kb->findChild("键位提示");
        return group ? group->findChild(name) : nullptr;
    }
};

// The layout of a tracker keyboard: white keys F3..E4 on the bottom letter row and F4..F5 on the
// top one, each black key on the row above its row, between the white keys it sits between.
TEST(PianoKeyMap, TwentyFiveKeysOnPhysicalKeysAsATrackerLaysThemOut) {
    const char* names[] = {"F", "F#", "G", "G#", "A", "A#", "B", "C", "C#", "D", "D#", "E"};
    const std::string bottom = "ZXCVBNM", home = "ASDFGHJ", top = "QWERTYUI", digits = "1234567";
    auto rowOf = [&](char c) {
        return bottom.find(c) != std::string::npos   ? 0
               : home.find(c) != std::string::npos   ? 1
               : top.find(c) != std::string::npos    ? 2
               : digits.find(c) != std::string::npos ? 3
                                                     : -1;
    };
    const auto blackKeys = 音感测试::音色分组()[2];
    auto black = [&](int k) {
        return std::find(blackKeys.begin(), blackKeys.end(), k) != blackKeys.end();
    };
    std::set<eng::Scancode> used;
    for (int k = 1; k <= 25; ++k) {
        const auto& m = 琴键键位::全部()[k - 1];
        SCOPED_TRACE("key " + std::to_string(k) + " on " + m.标签);
        EXPECT_EQ(m.琴键, k);
        EXPECT_TRUE(used.insert(m.按键).second) << "one physical key each";
        EXPECT_EQ(琴键键位::琴键之于(m.按键), k);
        EXPECT_EQ(m.黑键, black(k));
        // Note names climb by semitones from F3; the octave number changes at C.
        const int semis = k - 1 + 5;  // semitones from C3
        EXPECT_EQ(std::string(m.音名), names[(k - 1) % 12] + std::to_string(3 + semis / 12));
        const int octaveRow = k <= 12 ? 0 : 2;
        EXPECT_EQ(rowOf(m.标签[0]), octaveRow + (m.黑键 ? 1 : 0));
        // The label is the key as a US layout prints it.
        auto named = eng::keyNamed(m.标签);
        ASSERT_TRUE(named);
        EXPECT_EQ(named->scancode, m.按键);
    }
    // A black key sits on the row above, between the two white keys around it: at index i of
    // its row, over indices i - 1 and i of the row below (each row counted from its first key).
    const std::string rows[] = {"ZXCVBNM", "ASDFGHJ", "QWERTYUI", "1234567"};
    auto indexIn = [&](int row, char c) { return static_cast<int>(rows[row].find(c)); };
    for (int k = 2; k <= 24; ++k) {
        const auto& m = 琴键键位::全部()[k - 1];
        if (!m.黑键) continue;
        SCOPED_TRACE("black key " + std::to_string(k));
        const int row = rowOf(m.标签[0]), i = indexIn(row, m.标签[0]);
        EXPECT_EQ(indexIn(row - 1, 琴键键位::全部()[k - 2].标签[0]), i - 1);
        EXPECT_EQ(indexIn(row - 1, 琴键键位::全部()[k].标签[0]), i);
    }
    // White keys run left to right along their row.
    for (int k = 2; k <= 25; ++k) {
        const auto &a = 琴键键位::全部()[k - 2], &b = 琴键键位::全部()[k - 1];
        if (!a.黑键 && !b.黑键 && rowOf(a.标签[0]) == rowOf(b.标签[0])) {
            EXPECT_EQ(indexIn(rowOf(b.标签[0]), b.标签[0]),
                      indexIn(rowOf(a.标签[0]), a.标签[0]) + 1);
        }
    }
    for (auto s : {eng::Scancode::A, eng::Scancode::Num1, eng::Scancode::Space,
                   eng::Scancode::Return, eng::Scancode::O, eng::Scancode::Unknown})
        EXPECT_FALSE(琴键键位::琴键之于(s)) << static_cast<int>(s);
}

TEST_F(PitchKeys, EachComputerKeySoundsItsPianoKeyInTheFrameOfThePress) {
    start(/*withMixer=*/true);
    openFreePlay(1);
    e().runFor(3.0 + 0.5 + 3.0);  // the listening stage, and its last note rung away
    std::vector<double> pressed;
    for (int k = 1; k <= 25; ++k) {
        pressKey(e(), computerKey(k));
        pressed.push_back(e().time());
        e().runFor(0.9);
    }
    EXPECT_EQ(pitch()->玩家点击琴键.size(), 25u) << "every press picked its key";
    const std::vector<float> left = audio_test::leftChannel(mixer->captured());
    for (int k = 1; k <= 25; ++k) {
        SCOPED_TRACE("key " + std::to_string(k));
        const auto at = static_cast<size_t>(std::llround(pressed[k - 1] * eng::Mixer::kRate));
        auto rising = pitch_test::keysStartingAt(left, at);
        ASSERT_FALSE(rising.empty());
        EXPECT_EQ(rising.front(), k);
    }
}

TEST_F(PitchKeys, PressesPickAndUnpickAsClicksDoAndAHeldKeyDoesNotRepeat) {
    answering(2);
    pressKey(e(), Scancode::Z);
    pressKey(e(), Scancode::Num2);
    EXPECT_EQ(pitch()->玩家点击琴键, (std::vector<int>{1, 14}));
    EXPECT_EQ(keyLook(14), "图片/选中黑键");
    pressKey(e(), Scancode::Z);  // a second press un-picks, as a second click does
    EXPECT_EQ(pitch()->玩家点击琴键, (std::vector<int>{14}));
    EXPECT_EQ(keyLook(1), "图片/白键");

    // I held down: the backend's auto-repeats, flagged or not, pick nothing more.
    e().keyboard().queue(testsupport::keyEvent(Scancode::I, true));
    e().frame();
    for (int i = 0; i < 5; ++i) {
        auto repeat = testsupport::keyEvent(Scancode::I, true);
        repeat.repeat = i % 2 == 0;
        e().keyboard().queue(repeat);
        e().frame();
        EXPECT_EQ(pitch()->玩家点击琴键, (std::vector<int>{14, 25})) << "after repeat " << i;
    }
    e().keyboard().queue(testsupport::keyEvent(Scancode::I, false));
    e().frame();
    EXPECT_EQ(pitch()->玩家点击琴键, (std::vector<int>{14, 25}));
}

TEST_F(PitchKeys, NothingIsTakenWhileTheLevelPlays) {
    openFreePlay(3);
    e().runFor(1.2);  // within the countdown
    for (int k : {1, 7, 13, 25})
        pressKey(e(), computerKey(k));
    pressKey(e(), Scancode::Space);
    pressKey(e(), Scancode::Return);
    EXPECT_TRUE(pitch()->玩家点击琴键.empty());
    EXPECT_EQ(pitch()->重播次数, 2) << "Space replays nothing while the buttons are off";
    EXPECT_EQ(pitch()->测试状态, 0) << "Return judges nothing while the buttons are off";
    for (int k : {1, 7, 13, 25})
        EXPECT_EQ(keyLook(k), k == 15 ? "图片/选中白键" : "图片/白键") << "key " << k;
}

TEST_F(PitchKeys, SpaceIsButtonOneAndReturnButtonTwo) {
    answering(1);
    pressKey(e(), Scancode::Space);
    EXPECT_EQ(pitch()->重播次数, 1);
    EXPECT_FALSE(pitch()->钢琴可弹) << "the replay's listening stage runs";
    listen();
    const int note = pitch()->当前关卡音色.at(0);
    pressKey(e(), computerKey(note));
    pressKey(e(), Scancode::KeypadEnter);
    EXPECT_EQ(pitch()->测试状态, 2) << "the one note picked and submitted: passed";
    pressKey(e(), Scancode::Return);  // free play: button 2 after a pass closes the test
    e().frame();
    EXPECT_EQ(pitch(), nullptr);
}

TEST_F(PitchKeys, EveryKeyIsLabelledAndTheLabelsTakeNoClick) {
    answering(1);
    for (const auto& k : 琴键键位::全部()) {
        SCOPED_TRACE("key " + std::to_string(k.琴键));
        auto* l = label("键位" + std::to_string(k.琴键));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getComponent<eng::Text>()->text, k.标签);
        auto* n = label("音名" + std::to_string(k.琴键));
        EXPECT_EQ(n != nullptr, !k.黑键) << "note names on the white keys only";
        if (n) {
            EXPECT_EQ(n->getComponent<eng::Text>()->text, k.音名);
        }
        // The label lies on its own key.
        auto lc = *eng::canvasCenter(e(), *l);
        auto kc = *eng::canvasCenter(e(), *key(k.琴键));
        EXPECT_NEAR(lc.x, kc.x, 1.0f);
    }
    // A click on a label reaches the key under it.
    auto at = *eng::canvasCenter(e(), *label("音名8"));
    eng::queueClickAt(e(), at);
    e().frame();
    EXPECT_EQ(pitch()->玩家点击琴键, (std::vector<int>{8}));
}

TEST_F(PitchKeys, F1HidesTheLabelsAndTheChoiceOutlivesARestart) {
    answering(1);
    auto* group = pitch()->UI对象.at("键盘").对象->findChild("键位提示");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->activeSelf()) << "shown by default";
    pressKey(e(), Scancode::F1);
    EXPECT_FALSE(group->activeSelf());
    EXPECT_TRUE(pitch()->玩家点击琴键.empty()) << "F1 is no piano key";

    start();  // a new engine over the same data folder: the program started again
    openFreePlay(1);
    group = pitch()->UI对象.at("键盘").对象->findChild("键位提示");
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->activeSelf()) << "hidden, as chosen before the restart";
    pressKey(e(), Scancode::F1);
    EXPECT_TRUE(group->activeSelf());
    start();
    openFreePlay(1);
    EXPECT_TRUE(pitch()->UI对象.at("键盘").对象->findChild("键位提示")->activeSelf());
}

}  // namespace
