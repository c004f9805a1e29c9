// The pitch test's verdict on the staff: nothing there while the level plays and is answered,
// then the keys played as a chord and the picks beside it, the wrong pick marked; the next set-up
// clears it.
#include "pitch_fixture.h"
#include "records/规则.h"
#include "ui/五线谱.h"

namespace {

// The dump's lines about one note name, in order.
std::vector<std::string> linesOf(const std::string& dump, const std::string& note) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < dump.size()) {
        size_t end = dump.find('\n', at);
        std::string line = dump.substr(at, end - at);
        if (line.find(" " + note + " ") != std::string::npos) out.push_back(line);
        at = end == std::string::npos ? dump.size() : end + 1;
    }
    return out;
}

}  // namespace

TEST_F(PitchTest, TheVerdictShowsThePlayedKeysOnTheStaffAndTheWrongPickBesideThem) {
    openFreePlay(3);
    auto* staff = named("五线谱")->getComponent<五线谱>();
    listen();
    std::vector<int> notes = pitch()->当前关卡音色;
    ASSERT_EQ(notes.size(), 3u);
    if (staff) {
        EXPECT_TRUE(staff->版().空()) << "notes on the staff before the verdict";
    }
    int extra = 0;  // a white key (spelled alike everywhere) that was not played
    for (int k : {1, 3, 5, 7, 8, 10, 12, 13})
        if (!extra && std::find(notes.begin(), notes.end(), k) == notes.end()) extra = k;
    answer({notes[0], notes[1], extra});

    staff = named("五线谱")->getComponent<五线谱>();
    ASSERT_NE(staff, nullptr);
    const std::string dump = staff->文本();
    SCOPED_TRACE(dump);
    const 记谱::排版& v = staff->版();
    // Three right notes, then the three picks: two matching and the extra one.
    ASSERT_EQ(v.头.size(), 6u);
    for (int k : notes) {
        const 记谱::符头* right = nullptr;
        for (const auto& h : v.头)
            if (h.音 == 规则::琴键音高(k) && !h.玩家) right = &h;
        ASSERT_NE(right, nullptr) << "key " << k;
        EXPECT_FALSE(right->错);
    }
    int wrong = 0;
    for (const auto& h : v.头)
        if (h.错) {
            ++wrong;
            EXPECT_EQ(h.音, 规则::琴键音高(extra));
            EXPECT_TRUE(h.玩家);
        }
    EXPECT_EQ(wrong, 1);
    // The extra key spelled as a white key, on the player's side only.
    std::string name = 记谱::音名(记谱::拼写(规则::琴键音高(extra), {}));
    auto lines = linesOf(dump, name);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" 错"), std::string::npos);

    // The next try (a revive: the same notes again) clears the staff.
    pitch()->初始化(3, 1, 1);
    EXPECT_TRUE(staff->版().空());
}
