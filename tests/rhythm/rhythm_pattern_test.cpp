// The pattern of every level over many set-ups: fixed beats, counts, the rows never drawn, no
// beat twice in a timbre, and the order of the random draws (replayed on a copy of the generator).
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>

#include "engine/core/random.h"
#include "engine/loop/engine.h"
#include "rhythm_fixture.h"

namespace {

using Pattern = std::map<std::string, std::vector<int>>;

// The pattern a level must get from a generator in the given state, draw by draw.
Pattern expectedPattern(int level, eng::Random r) {
    // All three rows exist even when empty, because the maps are compared whole and a missing key
    // would make them differ.
    Pattern p{{"clap", {}}, {"hat", {}}, {"kick", {}}};
    if (level < 1 || level > 10) return p;
    // Uses up one number of the generator copy per call; exactly 0.5 still gives clap.
    auto draw = [&r] { return r.range(0.0f, 1.0f) <= 0.5f ? "clap" : "kick"; };
    // Adds n random beats to row t, choosing among those it lacks. At level 1 the candidates are
    // 2, 3, 4, 6 and so on, twelve in all, so index 3 gives beat 6. A full row ends the loop
    // without using a random number.
    auto pick = [&](int n, const std::string& t) {
        std::vector<int> cand;
        for (int b = 1; b <= 16; ++b)
            if (std::find(p[t].begin(), p[t].end(), b) == p[t].end()) cand.push_back(b);
        for (int i = 0; i < n && !cand.empty(); ++i) {
            int k = r.rangeInclusive(0, int(cand.size()) - 1);
            p[t].push_back(cand[size_t(k)]);
            // Erasing keeps the rest in ascending order, so the next index means the same beat as
            // in the panel's own draw.
            cand.erase(cand.begin() + k);
        }
    };
    if (level == 1) {
        p["kick"] = {1, 5, 9, 13};
        pick(1, "kick");
    } else if (level == 2) {
        // The row is drawn once, before its beats. Swapping the two would use the same generator
        // state for different results.
        std::string t = draw();
        p[t] = {1, 3, 5, 7, 9, 13, 15};
        pick(2, t);
    } else {
        for (int b = 1; b <= 16; ++b)
            p["hat"].push_back(b);
        // Levels 3 to 6 put the whole random part, 4, 5, 6 and 8 beats, in one row. With the 16
        // hats that makes 20, 21, 22 and 24.
        if (level <= 6) {
            std::string t = draw();
            pick(level == 6 ? 8 : level + 1, t);
        } else {
            // Levels 7 to 10 draw a row anew for each of their 13, 15, 17 or 19 beats, so row and
            // beat draws alternate. pick() rebuilds its candidates on each call, which keeps beats
            // unique across calls.
            for (int i = 0; i < 2 * level - 1; ++i)
                pick(1, draw());
        }
    }
    return p;
}

TEST_F(RhythmTest, EveryLevelsPatternFollowsItsRuleOverManySetUps) {
    auto* p = openFreePlay(1);
    ASSERT_NE(p, nullptr);
    // Beats in total per level, indexed by level - 1.
    const int required[] = {5, 9, 20, 21, 22, 24, 29, 31, 33, 35};
    std::map<int, std::set<std::string>> drawn;  // level -> timbres that got the random part
    for (int round = 0; round < 60; ++round) {
        for (int level = 1; level <= 10; ++level) {
            SCOPED_TRACE("level " + std::to_string(level) + ", round " + std::to_string(round));
            // Must be copied right before the set-up: any draw in between would put the replay out
            // of step with the panel.
            const eng::Random before = e().random();
            p->初始化(level, 1, 0);
            const Pattern& got = p->当前关卡音色;
            // Vectors compare in order, so the beats must match in the sequence they were drawn,
            // not just as a set.
            ASSERT_EQ(got, expectedPattern(level, before));
            ASSERT_EQ(got.size(), 3u);
            size_t total = 0;
            for (const auto& [t, beats] : got) {
                std::set<int> unique(beats.begin(), beats.end());
                EXPECT_EQ(unique.size(), beats.size()) << t << " holds a beat twice";
                for (int b : beats)
                    EXPECT_TRUE(b >= 1 && b <= 16) << b;
                total += beats.size();
            }
            const auto& clap = got.at("clap");
            const auto& hat = got.at("hat");
            const auto& kick = got.at("kick");
            if (level == 1) {
                EXPECT_TRUE(clap.empty());
                EXPECT_TRUE(hat.empty());
                ASSERT_EQ(kick.size(), 5u);
                EXPECT_EQ(std::vector<int>(kick.begin(), kick.begin() + 4),
                          (std::vector<int>{1, 5, 9, 13}));
            } else if (level == 2) {
                EXPECT_TRUE(hat.empty());
                // True when exactly one of the two rows is filled.
                EXPECT_TRUE(clap.empty() != kick.empty());
                const auto& t = clap.empty() ? kick : clap;
                ASSERT_EQ(t.size(), 9u);
                EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 7),
                          (std::vector<int>{1, 3, 5, 7, 9, 13, 15}));
                drawn[level].insert(clap.empty() ? "kick" : "clap");
            } else {
                std::vector<int> all(16);
                std::iota(all.begin(), all.end(), 1);
                EXPECT_EQ(hat, all);
                if (level <= 6) {
                    EXPECT_TRUE(clap.empty() != kick.empty());
                    EXPECT_EQ((clap.empty() ? kick : clap).size(),
                              size_t(level == 6 ? 8 : level + 1));
                    drawn[level].insert(clap.empty() ? "kick" : "clap");
                } else {
                    EXPECT_LE(clap.size() + kick.size(), size_t(2 * level - 1));
                }
            }
            // A seventeenth pick of a full row is the one way to fall short; it needs a full row.
            if (total != size_t(required[level - 1])) {
                // Falling short takes 17 picks of one row. Level 8 makes only 15, level 9 makes 17
                // and level 10 makes 19.
                EXPECT_GE(level, 9);
                EXPECT_TRUE(clap.size() == 16 || kick.size() == 16);
            }
        }
    }
    // With 60 even draws per level, a row that never turns up points to a broken draw rather than
    // chance.
    for (int level : {2, 3, 4, 5, 6})
        EXPECT_EQ(drawn[level], (std::set<std::string>{"clap", "kick"})) << "level " << level;
}

TEST_F(RhythmTest, ALevelOutsideOneToTenHasAnEmptyPatternAndStillPlays) {
    for (int level : {0, 11, -3}) {
        auto* p = openFreePlay(level);
        ASSERT_NE(p, nullptr);
        for (const auto& [t, beats] : p->当前关卡音色)
            EXPECT_TRUE(beats.empty()) << t;
        listen();
        EXPECT_TRUE(p->按键可点);
        click(named("提交"));
        EXPECT_EQ(p->测试状态, 2);  // nothing to mark: a pass
        // Closed before the next level, so that openFreePlay waits for a new panel instead of
        // finding this one.
        UI::单例().隐藏面板(kPanel);
        e().frame();
    }
}

}  // namespace
