// Dictation's answer text names each note as the staff writes it: at the levels with chromatic
// notes, after an answer with a wrong note, every slot's text is the player's note as the staff
// draws it (and the right one as the staff draws that, beside a wrong one).
#include <gtest/gtest.h>

#include "exercise_fixture.h"
#include "services/练习进度.h"
#include "ui/五线谱.h"

namespace {

TEST_F(ExerciseTest, DictationTextNamesTheNotesAsTheStaffWritesThem) {
    练习进度::通过(练习种类::听写, 8);  // levels 9 and 10: chromatic notes in the melody
    for (int level : {9, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        if (level == 10) 练习进度::通过(练习种类::听写, 9);
        auto* p = open("旋律听写");
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(text("关卡"), "第" + std::to_string(level) + "关");
        for (int round = 0; round < 4; ++round) {
            listen();
            // The melody with one note (not the first) a semitone off.
            std::vector<int> played = p->题().答案;
            const size_t off = 1 + static_cast<size_t>(round) % (played.size() - 1);
            played[off] += played[off] < 练习::最高音 ? 1 : -1;
            for (int n : played)
                click(named(p->键之于(n)));
            // Named while entered as the staff writes it after the verdict.
            const std::string entered = text("音" + std::to_string(off + 1));
            click(named("提交"));
            e().frame();
            auto* staff = named("五线谱")->getComponent<五线谱>();
            ASSERT_NE(staff, nullptr);
            SCOPED_TRACE(staff->文本());
            std::vector<std::string> right, player;
            for (const 记谱::符头& h : staff->版().头)
                (h.玩家 ? player : right).push_back(记谱::音名(h.拼));
            ASSERT_EQ(right.size(), played.size());
            ASSERT_EQ(player.size(), played.size());
            for (size_t i = 0; i < played.size(); ++i)
                EXPECT_EQ(text("音" + std::to_string(i + 1)),
                          i == off ? player[i] + "→" + right[i] : player[i])
                    << "slot " << i + 1;
            EXPECT_EQ(entered, player[off]);
            click(named("提交"));  // the next question
        }
        click(named("返回"));
        e().frame();
        click(list()->UI对象.at("返回").对象);
        e().frame();
    }
}

}  // namespace
