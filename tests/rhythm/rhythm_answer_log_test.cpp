// Each judged rhythm level is one answer in the log, its pattern and marks per drum and beat.
#include "rhythm_fixture.h"
#include "services/作答库.h"
#include "services/作答记录.h"

TEST_F(RhythmTest, EveryJudgedLevelIsLoggedWithItsPatternAndMarksPerDrumAndBeat) {
    auto* r = openFreePlay(3);
    ASSERT_NE(r, nullptr);
    listen();
    auto pattern = r->当前关卡音色;
    键位掩码 played = 0;
    const std::vector<std::string> drums = {"clap", "hat", "kick"};
    for (int d = 0; d < 3; ++d)
        for (int b : pattern[drums[size_t(d)]])
            played |= 节拍位(d, b);
    // Everything but the hat on beat 1 (level 3 has hats on every beat), and one clap that is
    // not in the pattern.
    ASSERT_TRUE(has(pattern["hat"], 1));
    int extraClap = 1;
    while (has(pattern["clap"], extraClap))
        ++extraClap;
    键位掩码 marked = (played & ~节拍位(1, 1)) | 节拍位(0, extraClap);
    for (int d = 0; d < 3; ++d)
        for (int b = 1; b <= 16; ++b)
            if (marked & 节拍位(d, b)) mark(drums[size_t(d)], b);
    click(named("提交"));
    ASSERT_TRUE(作答记录::单例().等写完(10));

    作答库 log;
    ASSERT_TRUE(log.打开((dataDir / 作答库::文件名).string(), true));
    std::vector<作答> got;
    ASSERT_TRUE(log.遍历([&](int64_t, const 作答& a) { got.push_back(a); }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].测试, 测试种类::节奏感);
    EXPECT_EQ(got[0].模式, 作答模式::自由体验);
    EXPECT_EQ(got[0].关卡, 3);
    EXPECT_EQ(got[0].播放, played);
    EXPECT_EQ(got[0].回答, marked);
    EXPECT_FALSE(got[0].通过);
    EXPECT_EQ(got[0].重播, 0);
    ASSERT_TRUE(got[0].用时毫秒);
    EXPECT_GE(*got[0].用时毫秒, 50);
}
