// The exercises' verdicts on the staff: over many seeded questions of every exercise and level,
// the right answer's notes are drawn in order (or stacked), an interval is written as its
// interval, a seven-note scale uses each letter once, and the player's differing answer is drawn
// beside it with its wrong notes marked.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "services/练习题.h"
#include "ui/记谱.h"

using namespace 记谱;

namespace {

// The layout of an exercise verdict as the screens pass it to the staff.
排版 layoutOf(const 练习::谱面& f) {
    return 排({f.正确, f.同时 ? 排法::同时 : 排法::先后, std::nullopt, f.玩家, f.主音, f.正确拼,
               f.玩家拼});
}

std::vector<const 符头*> rightHeads(const 排版& v) {
    std::vector<const 符头*> out;
    for (const 符头& h : v.头)
        if (!h.玩家) out.push_back(&h);
    return out;
}

}  // namespace

TEST(StaffExercises, EveryVerdictIsDrawnAsItSoundedAndSpelledAsItIsNamed) {
    std::mt19937 rng(9);
    练习::抽数 draw = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    for (int kind = 0; kind < 练习::种类数; ++kind)
        for (int level = 1; level <= 练习::关卡数; ++level)
            for (int round = 0; round < 20; ++round) {
                auto k = static_cast<练习种类>(kind);
                练习::题目 q = 练习::出题(k, level, draw);
                // A wrong answer: another item of the level where there is one.
                std::vector<int> wrong = q.答案;
                for (int item : q.选项)
                    if (k != 练习种类::听写 && k != 练习种类::音级 && item != q.答案.front()) {
                        wrong = {item};
                        break;
                    }
                if (k == 练习种类::听写 && !wrong.empty()) wrong.back() += 1;
                if (k == 练习种类::音级 && !wrong.empty()) wrong.back() = (wrong.back() + 2) % 12;
                练习::谱面 f = 练习::谱面之于(q, wrong);
                排版 v = layoutOf(f);
                SCOPED_TRACE(std::string(练习::名称(k)) + " level " + std::to_string(level) + "\n" +
                             文本(v));
                auto heads = rightHeads(v);
                // The right answer's notes, in order (a chord lowest first).
                std::vector<int> want = f.正确;
                if (f.同时) std::sort(want.begin(), want.end());
                std::vector<int> got;
                for (const 符头* h : heads)
                    got.push_back(h->音);
                if (f.同时) std::sort(got.begin(), got.end());
                EXPECT_EQ(got, want);
                // An interval as its interval: a third spans three letters, whatever sounded,
                // the tritone (named 增四度) four.
                if (k == 练习种类::音程 && heads.size() == 2) {
                    int semis = std::abs(heads[1]->音 - heads[0]->音);
                    int letters = std::abs(音级(heads[1]->拼) - 音级(heads[0]->拼));
                    constexpr int span[12] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
                    int d = letters - 7 * (semis / 12);
                    EXPECT_EQ(d, span[semis % 12])
                        << semis << " semitones over " << letters << " letters";
                }
                // A seven-note scale: every letter once below the octave.
                if (k == 练习种类::音阶 && heads.size() == 8) {
                    std::set<int> letters;
                    for (size_t i = 0; i + 1 < heads.size(); ++i)
                        letters.insert(heads[i]->拼.字母);
                    EXPECT_EQ(letters.size(), 7u);
                }
                bool differs = f.同时 ? std::multiset<int>(f.玩家.begin(), f.玩家.end()) !=
                                            std::multiset<int>(f.正确.begin(), f.正确.end())
                                      : f.玩家 != f.正确;
                bool marked =
                    std::any_of(v.头.begin(), v.头.end(), [](const 符头& h) { return h.错; });
                size_t playerHeads = v.头.size() - heads.size();
                // A differing answer is drawn with its wrong notes marked, or shorter (a triad
                // for a seventh chord: nothing of it is wrong, a note is missing).
                if (!f.玩家.empty()) {
                    EXPECT_EQ(playerHeads > 0, differs);
                    EXPECT_TRUE(!differs || marked || playerHeads < heads.size());
                    EXPECT_TRUE(differs || !marked);
                }
            }
}
