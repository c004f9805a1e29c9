// The exercises' levels: what each level holds, that every question drawn from it holds only
// that material on the 25 keys and sounds what its answer names, and that many seeded draws
// cover the level's answers, ways of playing and notes evenly.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "services/练习题.h"

namespace {
using 练习::奏法;
using 练习::题目;

练习::抽数 seeded(std::mt19937& g) {
    return [&g](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
}

std::vector<std::string> names(练习种类 k, const std::vector<int>& items) {
    std::vector<std::string> v;
    for (int i : items)
        v.push_back(练习::项名(k, i));
    return v;
}

bool onKeys(int n) {
    return n >= 练习::最低音 && n <= 练习::最高音;
}

// The answers each level offers, by name, as a player sees them.
struct LevelCase {
    练习种类 kind;
    int level;
    std::vector<std::string> options;
};

class ExerciseLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ExerciseLevels, OfferTheirOwnAnswers) {
    const auto& c = GetParam();
    EXPECT_EQ(names(c.kind, 练习::内容(c.kind, c.level).选项), c.options);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExerciseLevels,
    ::testing::Values(
        LevelCase{练习种类::音程, 1, {"大三度", "纯五度"}},
        LevelCase{练习种类::音程, 3, {"小三度", "大三度", "纯五度", "纯八度"}},
        LevelCase{练习种类::音程, 4, {"小三度", "大三度", "纯四度", "纯五度", "纯八度"}},
        LevelCase{练习种类::音程,
                  7,
                  {"小二度", "大二度", "小三度", "大三度", "纯四度", "增四度", "纯五度", "小六度",
                   "大六度", "小七度", "大七度", "纯八度"}},
        LevelCase{练习种类::音程,
                  10,
                  {"小二度", "大二度", "小三度", "大三度", "纯四度", "增四度", "纯五度", "小六度",
                   "大六度", "小七度", "大七度", "纯八度", "小九度", "大九度", "小十度", "大十度"}},
        LevelCase{练习种类::和弦, 1, {"大三和弦", "小三和弦"}},
        LevelCase{练习种类::和弦, 4, {"大三和弦", "小三和弦", "减三和弦", "增三和弦"}},
        LevelCase{练习种类::和弦,
                  7,
                  {"大三和弦", "小三和弦", "减三和弦", "增三和弦", "属七和弦", "大七和弦",
                   "小七和弦", "半减七和弦", "减七和弦"}},
        LevelCase{练习种类::和弦,
                  8,
                  {"大三和弦", "小三和弦", "减三和弦", "增三和弦", "原位", "第一转位", "第二转位"}},
        LevelCase{
            练习种类::和弦,
            10,
            {"大三和弦", "小三和弦", "减三和弦", "增三和弦", "属七和弦", "大七和弦", "小七和弦",
             "半减七和弦", "减七和弦", "原位", "第一转位", "第二转位", "第三转位"}},
        LevelCase{练习种类::音阶, 1, {"大调", "自然小调"}},
        LevelCase{练习种类::音阶,
                  4,
                  {"大调", "自然小调", "和声小调", "旋律小调", "大调五声", "小调五声"}},
        LevelCase{练习种类::音阶,
                  9,
                  {"大调", "自然小调", "和声小调", "旋律小调", "大调五声", "小调五声", "混合利底亚",
                   "多利亚", "利底亚", "弗里几亚", "洛克里亚"}},
        LevelCase{练习种类::音级, 1, {"do (1)", "mi (3)", "sol (5)"}},
        LevelCase{练习种类::音级,
                  3,
                  {"do (1)", "re (2)", "mi (3)", "fa (4)", "sol (5)", "la (6)", "ti (7)"}},
        LevelCase{练习种类::音级,
                  8,
                  {"do (1)", "re (2)", "mi (3)", "fa (4)", "fi (♯4)", "sol (5)", "la (6)",
                   "te (♭7)", "ti (7)"}}));

// How each level's questions must look, besides holding only their level's material.
void checkQuestion(const 题目& q, const 练习::关卡内容& c) {
    ASSERT_FALSE(q.答案.empty());
    EXPECT_EQ(q.选项, c.选项);
    for (const auto& step : q.步)
        for (int n : step)
            EXPECT_TRUE(onKeys(n)) << "a note off the keys: " << n;
    for (int n : q.音)
        EXPECT_TRUE(onKeys(n)) << "a note off the keys: " << n;
    // The question proper (after the cadence or tonic chord) sounds its notes.
    std::vector<std::vector<int>> asked(q.步.begin() + q.前奏步数, q.步.end());
    switch (q.种类) {
        case 练习种类::音程: {
            ASSERT_EQ(q.音.size(), 2u);
            EXPECT_EQ(q.音[1] - q.音[0], q.答案[0]);
            std::vector<std::vector<int>> want{{q.音[1]}, {q.音[0]}};
            if (q.方式 == 奏法::同时) want = {q.音};
            if (q.方式 == 奏法::上行) want = {{q.音[0]}, {q.音[1]}};
            EXPECT_EQ(asked, want);
            break;
        }
        case 练习种类::和弦: {
            const int inversion = c.转位 ? q.答案.at(1) - 练习::转位项 : 0;
            std::vector<int> rel;
            for (int n : q.音)
                rel.push_back(n - q.音[0]);
            EXPECT_EQ(rel, 练习::和弦音程(q.答案[0], inversion));
            EXPECT_EQ(q.答案.size(), c.转位 ? 2u : 1u);
            // Block: one step; broken: one note a step.
            EXPECT_EQ(asked.size(), q.方式 == 奏法::同时 ? 1u : q.音.size());
            break;
        }
        case 练习种类::音阶: {
            std::vector<int> rel;
            for (int n : q.音)
                rel.push_back(n - q.主音);
            EXPECT_EQ(rel, 练习::音阶音程(q.答案[0]));
            ASSERT_EQ(asked.size(), q.音.size());
            const int first = asked.front().at(0), last = asked.back().at(0);
            EXPECT_EQ(q.方式 == 奏法::上行 ? first : last, q.主音);
            break;
        }
        case 练习种类::音级: {
            const int t = q.主音;
            ASSERT_EQ(q.前奏步数, 5);
            EXPECT_EQ(q.步[0], (std::vector<int>{t, t + 4, t + 7})) << "I";
            EXPECT_EQ(q.步[1], (std::vector<int>{t, t + 5, t + 9})) << "IV";
            EXPECT_EQ(q.步[2], (std::vector<int>{t - 1, t + 2, t + 7})) << "V";
            EXPECT_EQ(q.步[3], (std::vector<int>{t, t + 4, t + 7})) << "I";
            EXPECT_TRUE(q.步[4].empty()) << "a rest before the notes";
            ASSERT_EQ(static_cast<int>(q.音.size()), c.音数);
            for (size_t i = 0; i < q.音.size(); ++i) {
                EXPECT_EQ(((q.音[i] - t) % 12 + 12) % 12, q.答案[i]);
                if (!c.跨八度) {
                    EXPECT_EQ(q.音[i] - t, q.答案[i]) << "in the octave above the tonic";
                }
                EXPECT_EQ(asked[i], std::vector<int>{q.音[i]});
            }
            break;
        }
        case 练习种类::听写: {
            const int t = q.主音;
            EXPECT_EQ(q.步[0], (std::vector<int>{t, t + 4, t + 7})) << "the tonic chord first";
            ASSERT_EQ(static_cast<int>(q.音.size()), c.音数);
            EXPECT_EQ(q.答案, q.音);
            int chromatic = 0;
            for (size_t i = 0; i < q.音.size(); ++i) {
                const int d = ((q.音[i] - t) % 12 + 12) % 12;
                const bool inKey = std::set<int>{0, 2, 4, 5, 7, 9, 11}.count(d) > 0;
                chromatic += inKey ? 0 : 1;
                if (i == 0) {
                    EXPECT_TRUE(d == 0 || d == 4 || d == 7) << "starts on do, mi or sol";
                } else {
                    EXPECT_NE(q.音[i], q.音[i - 1]) << "no repeated note";
                    // A move of s steps of the scale spans at most 2s semitones (one more next
                    // to a chromatic note).
                    EXPECT_LE(std::abs(q.音[i] - q.音[i - 1]), 2 * c.最大级进 + 2 * (c.变化音 > 0));
                }
                EXPECT_EQ(asked[i], std::vector<int>{q.音[i]});
            }
            EXPECT_EQ(chromatic, c.变化音);
            break;
        }
    }
}

struct DrawCase {
    练习种类 kind;
    const char* name;
};

std::string drawCaseName(const ::testing::TestParamInfo<DrawCase>& p) {
    return p.param.name;
}

class ExerciseDraws : public ::testing::TestWithParam<DrawCase> {};

// Every level of the exercise, 3000 seeded draws each: questions well formed, answers and ways of
// playing evenly covered (each within 20% of its share), every lowest note (tonic) possible seen.
TEST_P(ExerciseDraws, HoldOnlyTheirLevelsMaterialAndCoverItEvenly) {
    const auto kind = GetParam().kind;
    constexpr int kDraws = 3000;
    for (int level = 1; level <= 练习::关卡数; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::mt19937 g(static_cast<unsigned>(level * 7919));
        auto draw = seeded(g);
        const 练习::关卡内容 c = 练习::内容(kind, level);
        std::map<int, int> answers, ways;
        std::set<int> lows;
        for (int i = 0; i < kDraws; ++i) {
            题目 q = 练习::出题(kind, level, draw);
            ASSERT_EQ(q.关卡, level);
            checkQuestion(q, c);
            if (::testing::Test::HasFailure()) return;
            for (int a : q.答案)
                if (kind != 练习种类::听写 && a < 练习::转位项) ++answers[a];
            ++ways[static_cast<int>(q.方式)];
            lows.insert(q.主音 >= 0 ? q.主音 : *std::min_element(q.音.begin(), q.音.end()));
        }
        if (kind != 练习种类::听写) {
            int asked = 0;
            for (int o : c.选项)
                if (o < 练习::转位项) ++asked;
            int total = 0;
            for (auto& [item, n] : answers)
                total += n;
            for (int o : c.选项) {
                if (o >= 练习::转位项) continue;
                EXPECT_NEAR(answers[o], total / double(asked), 0.2 * total / asked)
                    << 练习::项名(kind, o);
            }
        }
        if (!c.方式.empty()) {
            for (奏法 w : c.方式)
                EXPECT_NEAR(ways[static_cast<int>(w)], kDraws / double(c.方式.size()),
                            0.2 * kDraws / c.方式.size());
        }
        // Every tonic the exercise's key range allows, or every lowest note, came up.
        EXPECT_GE(lows.size(), 9u);
        EXPECT_TRUE(onKeys(*lows.begin()) && onKeys(*lows.rbegin()));
    }
}

INSTANTIATE_TEST_SUITE_P(All, ExerciseDraws,
                         ::testing::Values(DrawCase{练习种类::音程, "Intervals"},
                                           DrawCase{练习种类::和弦, "Chords"},
                                           DrawCase{练习种类::音阶, "Scales"},
                                           DrawCase{练习种类::音级, "Degrees"},
                                           DrawCase{练习种类::听写, "Dictation"}),
                         drawCaseName);

// The lowest note of an interval and a chord is drawn over the whole keyboard: for a major third
// every note from F3 to C#5 comes up, and a tenth's upper note reaches F5.
TEST(ExerciseDraws, LowestNotesSpanTheKeysTheIntervalLeaves) {
    std::mt19937 g(5);
    auto draw = seeded(g);
    std::set<int> thirds;
    int highestTop = 0;
    for (int i = 0; i < 20000; ++i) {
        题目 q = 练习::出题(练习种类::音程, 10, draw);
        if (q.答案[0] == 4) thirds.insert(q.音[0]);
        highestTop = std::max(highestTop, q.音[1]);
    }
    EXPECT_EQ(thirds.size(), static_cast<size_t>(练习::最高音 - 4 - 练习::最低音 + 1));
    EXPECT_EQ(highestTop, 练习::最高音);
}

// Inversions: at the top chord level every inversion of the chords that have them comes up, and
// the symmetric chords (增三, 减七) only in root position, answered 原位.
TEST(ExerciseDraws, ChordInversionsCoverAllButTheSymmetricChords) {
    std::mt19937 g(11);
    auto draw = seeded(g);
    std::map<int, std::set<int>> inversions;
    for (int i = 0; i < 20000; ++i) {
        题目 q = 练习::出题(练习种类::和弦, 10, draw);
        inversions[q.答案[0]].insert(q.答案[1] - 练习::转位项);
    }
    for (int quality = 0; quality < 练习::和弦质数; ++quality) {
        std::set<int> want;
        if (quality == 3 || quality == 8)
            want = {0};
        else
            for (int i = 0; i < (quality >= 4 ? 4 : 3); ++i)
                want.insert(i);
        EXPECT_EQ(inversions[quality], want) << 练习::项名(练习种类::和弦, quality);
    }
}

// Dictation moves: the leaps a level allows all come up (steps only at levels 1 to 3, thirds at
// 4, up to a fifth at 5 and 6, up to an octave from 7).
TEST(ExerciseDraws, DictationLevelsMoveByTheirSteps) {
    for (int level : {1, 4, 5, 7}) {
        std::mt19937 g(static_cast<unsigned>(level));
        auto draw = seeded(g);
        int widest = 0;
        for (int i = 0; i < 3000; ++i) {
            题目 q = 练习::出题(练习种类::听写, level, draw);
            for (size_t j = 1; j < q.音.size(); ++j)
                widest = std::max(widest, std::abs(q.音[j] - q.音[j - 1]));
        }
        const int want = std::map<int, int>{{1, 2}, {4, 4}, {5, 7}, {7, 12}}[level];
        EXPECT_EQ(widest, want) << "level " << level;
    }
}

// The notes a verdict shows on a staff: the right answer as it sounded, and the player's answer
// on the same lowest note, tonic or key.
TEST(ExerciseStaffNotes, ThePlayersAnswerIsBuiltOnTheSameNotes) {
    题目 down;
    down.种类 = 练习种类::音程;
    down.方式 = 奏法::下行;
    down.音 = {60, 67};
    down.答案 = {7};
    auto s = 练习::谱面之于(down, {5});
    EXPECT_EQ(s.正确, (std::vector<int>{67, 60})) << "in the order heard";
    EXPECT_EQ(s.玩家, (std::vector<int>{67, 62})) << "a fourth down from the same top";

    题目 chord;
    chord.种类 = 练习种类::和弦;
    chord.方式 = 奏法::同时;
    chord.音 = {64, 67, 72};  // C major, first inversion
    chord.答案 = {0, 练习::转位项 + 1};
    s = 练习::谱面之于(chord, {1, 练习::转位项 + 2});
    EXPECT_TRUE(s.同时);
    EXPECT_EQ(s.玩家, (std::vector<int>{64, 69, 72}))
        << "a minor chord in second inversion on E: E A C";

    题目 degrees;
    degrees.种类 = 练习种类::音级;
    degrees.主音 = 62;
    degrees.音 = {74, 57};  // do an octave up, sol below
    degrees.答案 = {0, 7};
    s = 练习::谱面之于(degrees, {2, 9});
    EXPECT_EQ(s.主音, 62);
    EXPECT_EQ(s.玩家, (std::vector<int>{76, 59})) << "each in the octave of the note it names";

    题目 melody;
    melody.种类 = 练习种类::听写;
    melody.主音 = 60;
    melody.音 = {60, 62, 63};
    s = 练习::谱面之于(melody, {60, 62});
    EXPECT_EQ(s.玩家, (std::vector<int>{60, 62}));
    EXPECT_TRUE(练习::谱面之于(chord, {}).玩家.empty()) << "nothing answered, nothing shown";
}

}  // namespace
