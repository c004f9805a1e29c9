// Each judged pitch level is one answer in the log: what sounded, what was picked, the replays
// used, whether it came after a revive, and the time from the end of the playback to the submit
// on the engine clock.
#include "pitch_fixture.h"
#include "services/作答库.h"
#include "services/作答记录.h"

TEST_F(PitchTest, EveryJudgedLevelIsLoggedWithItsFields) {
    作答记录::单例().设时钟([] { return int64_t{1700000000000}; });
    auto* p = openFreePlay(2);
    listen();
    click(named("再听一遍"));
    listen();
    const std::vector<int> notes = p->当前关卡音色;
    ASSERT_EQ(notes.size(), 2u);
    const int wrong = notes[0] == 1 ? 2 : 1;
    const double before = e().time();
    answer({notes[0], notes[1] == wrong ? 3 : wrong});
    const double waited = e().time() - before;  // from the playback's end plus 50 ms
    p->初始化(2, 1, 1);  // what a watched video's revive does: the same notes again
    listen();
    answer(notes);
    ASSERT_TRUE(作答记录::单例().等写完(10));

    作答库 log;
    ASSERT_TRUE(log.打开((dataDir / 作答库::文件名).string(), true));
    std::vector<作答> got;
    ASSERT_TRUE(log.遍历([&](int64_t, const 作答& a) { got.push_back(a); }));
    ASSERT_EQ(got.size(), 2u);
    for (const auto& a : got) {
        EXPECT_EQ(a.测试, 测试种类::音感);
        EXPECT_EQ(a.模式, 作答模式::自由体验);
        EXPECT_EQ(a.关卡, 2);
        EXPECT_EQ(a.音色, "钢琴");
        EXPECT_EQ(a.播放, 琴键掩码(notes));
        EXPECT_EQ(a.时间毫秒, 1700000000000);
        ASSERT_TRUE(a.用时毫秒);
        // listen() ends 50 ms after the playback; the picks and the submit take a frame each.
        EXPECT_NEAR(*a.用时毫秒, 50 + waited * 1000, 20);
    }
    EXPECT_FALSE(got[0].通过);
    EXPECT_EQ(got[0].回答, 琴键掩码({notes[0], notes[1] == wrong ? 3 : wrong}));
    EXPECT_EQ(got[0].重播, 1);
    EXPECT_FALSE(got[0].复活);
    EXPECT_TRUE(got[1].通过);
    EXPECT_EQ(got[1].回答, 琴键掩码(notes));
    EXPECT_EQ(got[1].重播, 0);
    EXPECT_TRUE(got[1].复活);
}

// A practice round from the home screen: logged as practice, nowhere in the challenge record,
// its history or the save file.
TEST_F(PitchTest, APracticeRoundIsLoggedAsPracticeAndRecordedNowhereElse) {
    click(homeButton("弱项练习"));
    for (int i = 0; i < 10 && !pitch(); ++i)
        e().frame();
    ASSERT_NE(pitch(), nullptr);
    EXPECT_EQ(text("关卡"), "练习：作答不到30次，均匀出题") << "an empty log: even draws";
    EXPECT_TRUE(e().log().contains("fewer than 30 answers"));
    listen();
    const std::vector<int> notes = pitch()->当前关卡音色;
    ASSERT_EQ(notes.size(), 3u);
    answer(notes);
    EXPECT_EQ(text("按钮2文本"), "确定") << "no points to confirm";
    click(named("提交"));
    e().frame();
    EXPECT_EQ(pitch(), nullptr) << "确定 closes it";
    ASSERT_TRUE(作答记录::单例().等写完(10));
    作答库 log;
    ASSERT_TRUE(log.打开((dataDir / 作答库::文件名).string(), true));
    std::vector<作答> got;
    ASSERT_TRUE(log.遍历([&](int64_t, const 作答& a) { got.push_back(a); }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].模式, 作答模式::练习);
    EXPECT_TRUE(got[0].通过);
    EXPECT_EQ(资源::单例().玩家->闯关字典.大小(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "cd.txt"));
}
