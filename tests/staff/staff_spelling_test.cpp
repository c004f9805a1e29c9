// The exercises' answers written as they are named: over many seeded questions at every level of
// every exercise, the staff's notes sound what was played, an interval's letters and semitones
// read back as its name, a chord is stacked in thirds from its root and reads back as its
// quality, a scale takes each letter once, and a note in a key sits on its degree's letter.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "services/练习题.h"
#include "ui/记谱.h"

using namespace 记谱;

namespace {

// The layout of an exercise verdict as the screens hand it to the staff (测试面板::显示谱).
排版 layoutOf(const 练习::谱面& f) {
    return 排({f.正确, f.同时 ? 排法::同时 : 排法::先后, std::nullopt, f.玩家, f.主音, f.正确拼,
               f.玩家拼});
}

// One answer's noteheads (the right one's or the player's), in the order drawn.
std::vector<const 符头*> headsOf(const 排版& v, bool player) {
    std::vector<const 符头*> out;
    for (const 符头& h : v.头)
        if (h.玩家 == player) out.push_back(&h);
    return out;
}

// The MIDI note a spelling sounds.
int pitchOf(const 拼法& p) {
    constexpr int natural[7] = {0, 2, 4, 5, 7, 9, 11};
    return (p.八度 + 1) * 12 + natural[p.字母] + p.升降;
}

// An interval's name read off its written notes: the letters it spans give the number, the
// semitones against the major or perfect one of that number the quality.
std::string intervalName(const 拼法& a, const 拼法& b) {
    int letters = 音级(b) - 音级(a), semis = pitchOf(b) - pitchOf(a);
    if (letters < 0) letters = -letters, semis = -semis;
    if (letters > 9) return "?";
    constexpr int major[7] = {0, 2, 4, 5, 7, 9, 11};
    const int off = semis - major[letters % 7] - 12 * (letters / 7);
    const bool perfect = letters % 7 == 0 || letters % 7 == 3 || letters % 7 == 4;
    const char* quality = perfect ? (off == 0    ? "纯"
                                     : off == 1  ? "增"
                                     : off == -1 ? "减"
                                                 : "?")
                                  : (off == 0    ? "大"
                                     : off == -1 ? "小"
                                     : off == 1  ? "增"
                                     : off == -2 ? "减"
                                                 : "?");
    static const char* number[10] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    return std::string(quality) + number[letters] + "度";
}

// A chord's quality read off its written notes: stacked in thirds from the root (the lowest
// note once the inversion is undone), the thirds' sizes name it. Empty when a note is not a
// third above the one below it.
std::string chordName(std::vector<拼法> notes, int inversion) {
    std::sort(notes.begin(), notes.end(),
              [](const 拼法& a, const 拼法& b) { return pitchOf(a) < pitchOf(b); });
    const size_t n = notes.size();
    std::rotate(notes.begin(), notes.begin() + static_cast<long>((n - size_t(inversion)) % n),
                notes.end());
    std::vector<int> thirds;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (((notes[i + 1].字母 - notes[i].字母) % 7 + 7) % 7 != 2) return "";
        thirds.push_back(((pitchOf(notes[i + 1]) - pitchOf(notes[i])) % 12 + 12) % 12);
    }
    static const std::vector<std::pair<std::vector<int>, std::string>> qualities = {
        {{4, 3}, "大三和弦"},    {{3, 4}, "小三和弦"},      {{3, 3}, "减三和弦"},
        {{4, 4}, "增三和弦"},    {{4, 3, 3}, "属七和弦"},   {{4, 3, 4}, "大七和弦"},
        {{3, 4, 3}, "小七和弦"}, {{3, 3, 4}, "半减七和弦"}, {{3, 3, 3}, "减七和弦"}};
    for (const auto& [t, name] : qualities)
        if (t == thirds) return name;
    return "?";
}

// The letter a degree's name counts from the tonic: "ra (♭2)" the second, "fi (♯4)" the fourth.
int degreeNumber(const std::string& name) {
    const auto close = name.find(')');
    return name[close - 1] - '0';
}

struct Group {
    std::vector<int> midi;
    std::vector<拼法> spelled;
};

// A wrong answer of the question's kind: another item of the level (another quality and
// inversion for a chord), the last note moved for dictation, the last degree moved for degrees.
std::vector<int> wrongAnswerOf(const 练习::题目& q, int round) {
    std::vector<int> w = q.答案;
    std::vector<int> items, inversions;
    for (int item : q.选项)
        (item >= 练习::转位项 ? inversions : items).push_back(item);
    switch (q.种类) {
        case 练习种类::听写:
            w.back() += w.back() < 练习::最高音 ? 1 : -1;
            break;
        case 练习种类::音级:
            w.back() = (w.back() + 1 + round % 11) % 12;
            break;
        default:
            w[0] = items[static_cast<size_t>(round) % items.size()];
            if (w.size() > 1) w[1] = inversions[static_cast<size_t>(round) % inversions.size()];
    }
    return w;
}

TEST(StaffSpelling, EveryAnswerIsWrittenAsItIsNamed) {
    std::mt19937 rng(17);
    练习::抽数 draw = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const 练习种类 kinds[] = {练习种类::音程, 练习种类::和弦, 练习种类::音阶, 练习种类::音级,
                              练习种类::听写};
    for (练习种类 k : kinds)
        for (int level = 1; level <= 练习::关卡数; ++level)
            for (int round = 0; round < 60; ++round) {
                const 练习::题目 q = 练习::出题(k, level, draw);
                const std::vector<int> wrong = wrongAnswerOf(q, round);
                const 练习::谱面 f = 练习::谱面之于(q, wrong);
                const 排版 v = layoutOf(f);
                SCOPED_TRACE(std::string(练习::名称(k)) + " level " + std::to_string(level) +
                             " round " + std::to_string(round) + "\n" + 文本(v));
                for (bool player : {false, true}) {
                    const std::vector<int>& answer = player ? wrong : q.答案;
                    const std::vector<int>& midi = player ? f.玩家 : f.正确;
                    if (player && midi == f.正确) continue;  // drawn once, as the right answer
                    Group g;
                    for (const 符头* h : headsOf(v, player)) {
                        g.midi.push_back(h->音);
                        g.spelled.push_back(h->拼);
                        EXPECT_EQ(pitchOf(h->拼), h->音) << 音名(h->拼) << " drawn for " << h->音;
                    }
                    std::vector<int> want = midi, got = g.midi;
                    std::sort(want.begin(), want.end());
                    want.erase(std::unique(want.begin(), want.end()), want.end());
                    std::sort(got.begin(), got.end());
                    if (k == 练习种类::听写 || k == 练习种类::音级) {
                        want = midi;
                        got = g.midi;
                    }
                    ASSERT_EQ(got, want) << (player ? "the player's" : "the right") << " answer";
                    std::string names;
                    for (const 拼法& p : g.spelled)
                        names += 音名(p) + " ";
                    SCOPED_TRACE((player ? "the player's: " : "the right answer: ") + names);
                    switch (k) {
                        case 练习种类::音程:
                            ASSERT_EQ(g.spelled.size(), 2u);
                            EXPECT_EQ(intervalName(g.spelled[0], g.spelled[1]),
                                      练习::项名(k, answer[0]));
                            break;
                        case 练习种类::和弦: {
                            // A triad named in third inversion is drawn in its second.
                            const int inversion =
                                answer.size() > 1
                                    ? std::min(answer[1] - 练习::转位项, int(g.spelled.size()) - 1)
                                    : 0;
                            EXPECT_EQ(chordName(g.spelled, inversion), 练习::项名(k, answer[0]));
                            // A double accidental only where the root is a white key, which
                            // has no other plain spelling (B D# F##, F Ab Cb Ebb).
                            std::vector<拼法> up = g.spelled;
                            std::sort(up.begin(), up.end(), [](const 拼法& a, const 拼法& b) {
                                return pitchOf(a) < pitchOf(b);
                            });
                            const 拼法 root = up[(up.size() - size_t(inversion)) % up.size()];
                            for (const 拼法& p : up)
                                EXPECT_TRUE(std::abs(p.升降) < 2 || root.升降 == 0)
                                    << 音名(p) << " in a chord on " << 音名(root);
                            break;
                        }
                        case 练习种类::音阶: {
                            std::vector<拼法> up = g.spelled;
                            std::sort(up.begin(), up.end(), [](const 拼法& a, const 拼法& b) {
                                return pitchOf(a) < pitchOf(b);
                            });
                            std::set<int> letters;
                            for (size_t i = 0; i + 1 < up.size(); ++i) {
                                letters.insert(up[i].字母);
                                EXPECT_LT(音级(up[i]), 音级(up[i + 1])) << "letters rise";
                                EXPECT_LT(std::abs(up[i].升降), 2) << 音名(up[i]);
                            }
                            EXPECT_EQ(letters.size(), up.size() - 1) << "each letter once";
                            EXPECT_EQ(音级(up.back()) - 音级(up.front()), 7) << "the octave";
                            break;
                        }
                        case 练习种类::音级:
                        case 练习种类::听写: {
                            // On the letter its degree's name counts from the tonic as its
                            // major key writes it, but for a double accidental there.
                            const 拼法 tonic = 拼写(q.主音, 调::主音(q.主音));
                            for (size_t i = 0; i < g.spelled.size(); ++i) {
                                const 拼法& p = g.spelled[i];
                                const int degree = ((g.midi[i] - q.主音) % 12 + 12) % 12;
                                const int number = degreeNumber(练习::项名(练习种类::音级, degree));
                                const int letter = ((p.字母 - tonic.字母) % 7 + 7) % 7 + 1;
                                EXPECT_LT(std::abs(p.升降), 2) << 音名(p);
                                const 拼法 there = 记于级(g.midi[i], 音级(p) - letter + number);
                                EXPECT_TRUE(letter == number || std::abs(there.升降) > 1)
                                    << 音名(p) << " for degree " << number << " of " << 音名(tonic);
                            }
                            break;
                        }
                    }
                }
            }
}

// The intervals that sound alike and are named apart: each written over its own letters on
// every key (the tritone as an augmented fourth, from A#3 as Bb3-E4, from B3 as B3-E#4).
TEST(StaffSpelling, TheTritoneIsAnAugmentedFourthOnEveryKey) {
    for (int low = 练习::最低音; low + 6 <= 练习::最高音; ++low) {
        练习::题目 q;
        q.种类 = 练习种类::音程;
        q.音 = {low, low + 6};
        q.答案 = {6};
        const 排版 v = layoutOf(练习::谱面之于(q, {7}));
        const auto right = headsOf(v, false), player = headsOf(v, true);
        ASSERT_EQ(right.size(), 2u);
        ASSERT_EQ(player.size(), 2u);
        EXPECT_EQ(intervalName(right[0]->拼, right[1]->拼), "增四度") << 文本(v);
        EXPECT_EQ(intervalName(player[0]->拼, player[1]->拼), "纯五度") << 文本(v);
    }
}

}  // namespace
