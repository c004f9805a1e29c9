// Practice draws from the answer log: keys always missed are drawn far more often than the rest,
// and less once answered right again; a learned key comes back once its review interval has
// passed (virtual time: the log's clock); too few answers draw evenly; rhythm items likewise.
#include <gtest/gtest.h>

#include <numeric>

#include "answer_fixture.h"
#include "services/作答库.h"
#include "services/弱项练习.h"

using namespace answers_test;

namespace {

class Practice : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("practice");
        ASSERT_TRUE(log.打开((dir / 作答库::文件名).string()));
    }
    void TearDown() override {
        log.关闭();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    弱项练习::权重 weights(int64_t now) {
        弱项统计 s;
        std::map<int, 复习项> p, r;
        EXPECT_TRUE(log.统计(范围起始日(统计范围::全部, now), s));
        EXPECT_TRUE(log.复习表(测试种类::音感, p));
        EXPECT_TRUE(log.复习表(测试种类::节奏感, r));
        return 弱项练习::算权重(s, p, r, now);
    }
    // How often each key is drawn over many seeded practice levels.
    std::array<int, 26> keyDraws(int64_t now, int rounds = 2000) {
        auto w = weights(now);
        std::array<int, 26> n{};
        for (int i = 0; i < rounds; ++i) {
            std::mt19937 rng(static_cast<uint32_t>(i));
            for (int k : 弱项练习::抽琴键(w, 弱项练习::音感音数, rng))
                ++n[size_t(k)];
        }
        return n;
    }
    static double othersMean(const std::array<int, 26>& n, std::initializer_list<int> except) {
        double sum = 0;
        int c = 0;
        for (int k = 1; k <= 25; ++k)
            if (std::find(except.begin(), except.end(), k) == except.end())
                sum += n[size_t(k)], ++c;
        return sum / c;
    }
    fs::path dir;
    作答库 log;
};

}  // namespace

TEST_F(Practice, AlwaysMissedKeysAreDrawnFarMoreOftenAndLessOnceAnsweredRight) {
    // 40 levels: A3 (5) and E4 (12) always missed, the third note always right.
    for (int i = 0; i < 40; ++i) {
        int other = 1 + (i % 23);
        if (other >= 5) ++other;
        if (other >= 12) ++other;
        ASSERT_TRUE(log.写入(pitch({5, 12, other}, {other}, kNow + i)));
    }
    auto before = keyDraws(kNow + 1000);
    const double rest = othersMean(before, {5, 12});
    EXPECT_GT(before[5], 5 * rest) << before[5] << " against " << rest;
    EXPECT_GT(before[12], 5 * rest) << before[12] << " against " << rest;
    // Answered right six times in a row: they come up far less (still more than learned keys).
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(log.写入(pitch({5, 12}, {5, 12}, kNow + 100 + i)));
    auto after = keyDraws(kNow + 1000);
    const double restAfter = othersMean(after, {5, 12});
    for (int k : {5, 12}) {
        EXPECT_LT(after[size_t(k)], before[size_t(k)] * 0.6) << k;
        // Against the other keys, at most half as far ahead as before.
        EXPECT_LT(after[size_t(k)] / restAfter, before[size_t(k)] / rest / 2) << k;
    }
}

TEST_F(Practice, ALearnedKeyComesBackOnceItsIntervalHasPassed) {
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(log.写入(pitch({1}, {1}, kNow - 400 * kDay + i)));
    struct Case {
        int rightInARow;  // answers of key 9, all right, at kNow
        int box;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {7, 5}};
    int written = 0;
    for (const auto& c : cases) {
        for (; written < c.rightInARow; ++written)
            ASSERT_TRUE(log.写入(pitch({9}, {9}, kNow)));
        std::map<int, 复习项> table;
        ASSERT_TRUE(log.复习表(测试种类::音感, table));
        ASSERT_EQ(table[9].盒, c.box) << c.rightInARow;
        const int64_t interval = 复习计划::间隔天数[size_t(c.box)] * kDay;
        EXPECT_EQ(table[9].到期毫秒, kNow + interval);
        const double justBefore = weights(kNow + interval - 1).琴键[9];
        const double atIt = weights(kNow + interval).琴键[9];
        EXPECT_DOUBLE_EQ(atIt, 4 * justBefore) << "box " << c.box << ": due again";
        auto n0 = keyDraws(kNow + interval - 1, 800), n1 = keyDraws(kNow + interval, 800);
        EXPECT_GT(n1[9], 2 * n0[9]) << "box " << c.box;
    }
    // A miss sends it back to box 0, due at once.
    ASSERT_TRUE(log.写入(pitch({9}, {10}, kNow + kDay)));
    std::map<int, 复习项> table;
    ASSERT_TRUE(log.复习表(测试种类::音感, table));
    EXPECT_EQ(table[9].盒, 0);
    EXPECT_EQ(table[10].盒, 0) << "the wrong pick too";
    EXPECT_EQ(table[9].到期毫秒, kNow + kDay);
}

TEST_F(Practice, FewerThanThirtyAnswersDrawEvenly) {
    for (int i = 0; i < 29; ++i)
        ASSERT_TRUE(log.写入(pitch({5}, {6}, kNow)));
    auto w = weights(kNow);
    EXPECT_TRUE(w.均匀);
    for (int k = 1; k <= 25; ++k)
        EXPECT_EQ(w.琴键[size_t(k)], 1) << k;
    auto n = keyDraws(kNow, 5000);
    const double expected = 5000.0 * 3 / 25;
    for (int k = 1; k <= 25; ++k)
        EXPECT_NEAR(n[size_t(k)], expected, expected * 0.2) << k;
    ASSERT_TRUE(log.写入(pitch({5}, {6}, kNow)));
    EXPECT_FALSE(weights(kNow).均匀) << "the thirtieth answer";
}

TEST_F(Practice, MissedDrumBeatsAreDrawnFarMoreOftenIntoThePattern) {
    for (int i = 0; i < 30; ++i) {
        // The hat on beat 7 always missed; the kick on 1 always right.
        ASSERT_TRUE(log.写入(rhythm({{1, 7}, {2, 1}}, {{2, 1}}, 3, kNow)));
    }
    auto w = weights(kNow + 1);
    std::array<int, 节拍项数> n{};
    for (int i = 0; i < 1000; ++i) {
        std::mt19937 rng(static_cast<uint32_t>(i));
        auto pattern = 弱项练习::抽节拍(w, 弱项练习::节奏音数, rng);
        int notes = 0;
        for (int d = 0; d < 3; ++d)
            for (int b : pattern[鼓名(d)])
                ++n[size_t(节拍项(d, b))], ++notes;
        ASSERT_EQ(notes, 弱项练习::节奏音数);
    }
    double rest = 0;
    for (int i = 0; i < 节拍项数; ++i)
        if (i != 节拍项(1, 7)) rest += n[size_t(i)];
    rest /= 节拍项数 - 1;
    EXPECT_GT(n[size_t(节拍项(1, 7))], 5 * rest);
    EXPECT_LT(n[size_t(节拍项(2, 1))], rest) << "learned";
}

TEST(PracticeChoice, TheWeakerTestIsPractisedPitchOnATieOrWithTooFewAnswers) {
    auto with = [](int pitchAnswers, double pitchRight, int rhythmAnswers, double rhythmRight) {
        弱项统计 s;
        s.音感关卡[1].作答 = pitchAnswers;
        s.节奏感关卡[1].作答 = rhythmAnswers;
        s.琴键[1] = {100, static_cast<int64_t>(100 * (1 - pitchRight)), 0};
        s.节拍[0] = {100, static_cast<int64_t>(100 * (1 - rhythmRight)), 0};
        return 弱项练习::该练(s);
    };
    struct Case {
        int pa;
        double pr;
        int ra;
        double rr;
        测试种类 want;
    } cases[] = {{0, 0, 0, 0, 测试种类::音感},       {50, 0.9, 50, 0.5, 测试种类::节奏感},
                 {50, 0.5, 50, 0.9, 测试种类::音感}, {50, 0.7, 50, 0.7, 测试种类::音感},
                 {50, 0.9, 10, 0.1, 测试种类::音感}, {10, 0.1, 50, 0.9, 测试种类::节奏感}};
    for (const auto& c : cases)
        EXPECT_EQ(with(c.pa, c.pr, c.ra, c.rr), c.want) << c.pa << " " << c.pr << " " << c.ra;
}

// An exercise's practice from its answers in the log: each exercise's confused pair (the right
// answer and what it was heard as, 12 times in 40 answers) comes up in far more questions than
// when drawn evenly, which it is with fewer than 30 answers; every question stays within the
// level's material.
TEST_F(Practice, ExerciseQuestionsAreDrawnTowardTheirConfusedAnswers) {
    struct Case {
        练习种类 kind;
        int level;
        int played, picked;  // answer items (练习::题目::答案's numbers)
    } cases[] = {{练习种类::音程, 5, 4, 5},
                 {练习种类::和弦, 6, 0, 1},
                 {练习种类::音阶, 4, 1, 2},
                 {练习种类::音级, 3, 4, 5},
                 {练习种类::听写, 1, 60, 62}};
    const int64_t now = int64_t{20000} * 86400000;
    for (const Case& c : cases) {
        SCOPED_TRACE(练习::名称(c.kind));
        const auto level = 练习::内容(c.kind, c.level);
        // 12 confusions and 28 right answers of other items.
        std::vector<作答> answers;
        for (int i = 0; i < 40; ++i) {
            作答 a;
            a.时间毫秒 = now;
            a.练习 = c.kind;
            a.模式 = 作答模式::自由体验;
            a.关卡 = c.level;
            const int right = level.选项[size_t(i) % level.选项.size()];
            const int played = i < 12 ? c.played : right, picked = i < 12 ? c.picked : right;
            a.播放 = 琴键位(练习::记录项(c.kind, played));
            a.回答 = 琴键位(练习::记录项(c.kind, picked));
            a.通过 = a.播放 == a.回答;
            answers.push_back(a);
        }
        auto share = [&](size_t logged) {
            // A fresh log of the first `logged` answers, its weights, 1500 seeded questions.
            log.关闭();
            fs::remove(dir / 作答库::文件名);
            EXPECT_TRUE(log.打开((dir / 作答库::文件名).string()));
            EXPECT_TRUE(log.批量写入({answers.begin(), answers.begin() + long(logged)}));
            弱项统计 s;
            EXPECT_TRUE(log.统计(范围起始日(统计范围::全部, now), s));
            const auto w = 弱项练习::算练习权重(s.练习[size_t(c.kind)]);
            EXPECT_EQ(w.均匀, logged < size_t(弱项练习::最少作答));
            std::mt19937 rng(7);
            练习::抽数 draw = [&](int a, int b) {
                return std::uniform_int_distribution<int>(a, b)(rng);
            };
            int hits = 0;
            constexpr int rounds = 1500;
            for (int i = 0; i < rounds; ++i) {
                const 练习::题目 q = 弱项练习::出练习题(c.kind, c.level, w, draw);
                bool hit = false;
                for (int item : q.答案) {
                    EXPECT_NE(std::find(level.选项.begin(), level.选项.end(), item),
                              level.选项.end())
                        << item << " is not of level " << c.level;
                    hit = hit || item == c.played || item == c.picked;
                }
                hits += hit ? 1 : 0;
            }
            return double(hits) / rounds;
        };
        const double even = share(20), weighted = share(40);
        EXPECT_GT(weighted, even + 0.25) << "even " << even << ", weighted " << weighted;
        EXPECT_GT(weighted, 2.5 * even) << "even " << even << ", weighted " << weighted;
    }
}
