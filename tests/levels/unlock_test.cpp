// Unlocking a level from its cover: a paid-out video uncovers exactly its own row; below level 9
// the unlock is kept and saved at once, at levels 9 and 10 it lasts one try and never reaches
// the save file; no video, or one closed early, changes nothing.
#include <gtest/gtest.h>

#include "levels_fixture.h"
#include "records/闯关.h"
#include "ui/闯关流程.h"

namespace levelstest {
namespace {

struct UnlockCase {
    测试种类 test;
    int level;
    bool kept;  // for good (saved), else for one try
};

class UnlockOneRow : public LevelSelectTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockOneRow, UncoversItsOwnRowOnly) {
    const UnlockCase c = GetParam();
    grantVideosAtOnce();
    ASSERT_NE(open(), nullptr);
    clickCover(c.test, c.level);
    EXPECT_EQ(covers(), freshCoversExcept({{c.test, c.level}}));
    EXPECT_TRUE(select()->开放(c.test, c.level));
    测试种类 other = c.test == 测试种类::音感 ? 测试种类::节奏感 : 测试种类::音感;
    EXPECT_FALSE(select()->开放(other, c.level)) << "the other test's row of the same number";
    EXPECT_EQ(savedUnlocked(c.test, c.level), c.kept);
    EXPECT_FALSE(savedUnlocked(other, c.level));
    if (!c.kept) {
        EXPECT_FALSE(saveFileExists()) << "a one-try unlock wrote the save file";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, UnlockOneRow,
                         ::testing::Values(UnlockCase{测试种类::音感, 4, true},
                                           UnlockCase{测试种类::节奏感, 4, true},
                                           UnlockCase{测试种类::音感, 8, true},
                                           UnlockCase{测试种类::节奏感, 8, true},
                                           UnlockCase{测试种类::音感, 9, false},
                                           UnlockCase{测试种类::节奏感, 10, false}),
                         [](const auto& row) { return caseName(row.param.test, row.param.level); });

// A save file the game did not write, whose unlock lists lack levels (a level-0 entry alone, as
// a hand-made file may hold, locked level 1): a level with no entry is as on a new record, open
// up to level 3; the entries it has keep their word, and reading it changes nothing in it.
TEST_F(LevelSelectTest, LevelsTheFileDoesNotListAreAsOnANewRecord) {
    玩家 made = 玩家::空记录();
    made.音感关卡.添加(0, true);
    made.节奏感关卡.添加(0, true);
    made.节奏感关卡.添加(2, false);
    made.节奏感关卡.添加(5, true);
    ASSERT_TRUE(写入存档文件(made, 存档::路径(dataDir.string())).ok);
    start();
    ASSERT_NE(open(), nullptr);
    std::vector<bool> want = freshCoversExcept({{测试种类::节奏感, 5}});
    want[10 + 1] = true;  // rhythm level 2: the file says locked
    EXPECT_EQ(covers(), want);
    EXPECT_EQ(saved().音感关卡.大小(), 1u);
    EXPECT_EQ(saved().节奏感关卡.大小(), 3u);
}

TEST_F(LevelSelectTest, PermanentUnlockSurvivesARestart) {
    grantVideosAtOnce();
    ASSERT_NE(open(), nullptr);
    clickCover(测试种类::音感, 6);
    clickCover(测试种类::节奏感, 5);
    // A new engine over the same data folder: the app started again.
    start();
    ASSERT_EQ(select(), nullptr);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(covers(), freshCoversExcept({{测试种类::音感, 6}, {测试种类::节奏感, 5}}));
    玩家 file = saved();
    for (int l = 1; l <= 10; ++l) {
        EXPECT_EQ(*file.音感关卡.查找(l), l <= 3 || l == 6) << l;
        EXPECT_EQ(*file.节奏感关卡.查找(l), l <= 3 || l == 5) << l;
    }
}

TEST_F(LevelSelectTest, OneTryUnlockEndsWithItsTryAndNeverReachesTheFile) {
    grantVideosAtOnce();
    ASSERT_NE(open(), nullptr);
    clickCover(测试种类::音感, 9);
    clickCover(测试种类::音感, 10);
    ASSERT_FALSE(covered(测试种类::音感, 9));

    // A challenge run saves the whole record meanwhile: it passes pitch level 1 and goes on.
    e().prefs().setInt("mmmmmgg", 0);
    闯关流程::当前()->开始();
    音感测试* run = UI::单例().获取面板<音感测试>(kPitch);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->游戏类型, 0);
    e().runFor(3.0 + 0.5 + 0.05);
    for (int k : run->当前关卡音色)
        click(run->UI对象.at(std::to_string(k)).对象);
    click(run->UI对象.at("提交").对象);
    ASSERT_EQ(run->测试状态, 2) << "the level was not passed";
    click(run->UI对象.at("提交").对象);  // on to level 2: the run saves
    ASSERT_EQ(run->当前关卡, 2);
    ASSERT_TRUE(saveFileExists());
    玩家 file = saved();
    ASSERT_TRUE(file.当前闯关索引);
    EXPECT_EQ(file.闯关字典.查找(*file.当前闯关索引)->音感测试最高成绩, 1) << "not the run's save";
    EXPECT_FALSE(savedUnlocked(测试种类::音感, 9));
    EXPECT_FALSE(savedUnlocked(测试种类::音感, 10));
    UI::单例().隐藏面板(kPitch);  // the run is left
    e().frame();
    EXPECT_FALSE(covered(测试种类::音感, 9)) << "a test that was not its try ended it";

    // The try: level 9 in free play; while it is up the level is still open.
    clickTry(测试种类::音感, 9);
    音感测试* trial = UI::单例().获取面板<音感测试>(kPitch);
    ASSERT_NE(trial, nullptr);
    EXPECT_EQ(trial->游戏类型, 1);
    EXPECT_EQ(trial->当前关卡, 9);
    e().frame();
    EXPECT_FALSE(covered(测试种类::音感, 9));
    closeTest(测试种类::音感);
    e().frame();
    EXPECT_TRUE(covered(测试种类::音感, 9)) << "the cover is not back after the try";
    EXPECT_FALSE(covered(测试种类::音感, 10)) << "level 10's own try is still to come";
    EXPECT_EQ(covers(), freshCoversExcept({{测试种类::音感, 10}}));
    EXPECT_FALSE(savedUnlocked(测试种类::音感, 9));
    EXPECT_FALSE(savedUnlocked(测试种类::音感, 10));

    // The cover takes clicks again: another video, another try.
    e().prefs().setInt("mmmmmgg", 1);
    clickCover(测试种类::音感, 9);
    EXPECT_FALSE(covered(测试种类::音感, 9));
    EXPECT_FALSE(savedUnlocked(测试种类::音感, 9));
}

TEST_F(LevelSelectTest, LevelTheFileHoldsAsUnlockedStaysOpenAfterATry) {
    玩家 record;
    record.音感关卡.设置(9, true);
    record.节奏感关卡.设置(10, true);
    ASSERT_TRUE(存档::单例().保存存档(record, dataDir.string(), e().log()));
    start();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(covers(), freshCoversExcept({{测试种类::音感, 9}, {测试种类::节奏感, 10}}));
    for (测试种类 t : kBoth) {
        int l = t == 测试种类::音感 ? 9 : 10;
        SCOPED_TRACE(where(t, l));
        clickTry(t, l);
        ASSERT_NE(shownTest(t), nullptr);
        closeTest(t);
        e().frame();
        EXPECT_FALSE(covered(t, l));
    }
    EXPECT_TRUE(savedUnlocked(测试种类::音感, 9));
    EXPECT_TRUE(savedUnlocked(测试种类::节奏感, 10));
}

TEST_F(LevelSelectTest, WithoutAVideoACoverClickDoesNothing) {
    setEnv("TINGLI_ADS_SIM_LOAD_SECONDS", "3600");
    start();
    ASSERT_NE(open(), nullptr);
    for (int l : {4, 9}) {
        clickCover(测试种类::音感, l);
        e().runFor(1.0);
    }
    EXPECT_EQ(sim()->videoScreen(), nullptr);
    EXPECT_EQ(covers(), freshCoversExcept({}));
    EXPECT_FALSE(saveFileExists());
}

TEST_F(LevelSelectTest, VideoClosedBeforeItsRewardChangesNothingAndAWatchedOneUnlocks) {
    ASSERT_NE(open(), nullptr);
    waitUntilReady();
    clickCover(测试种类::节奏感, 5);
    ASSERT_NE(sim()->videoScreen(), nullptr) << "the cover's click shows a video";
    e().runFor(2.0);
    click(closeButton());
    e().runFor(6.0);  // past the time the countdown would have ended
    EXPECT_EQ(covers(), freshCoversExcept({}));
    EXPECT_FALSE(saveFileExists());

    // The next video, watched to its end, pays out: the row is uncovered and saved.
    waitUntilReady();
    clickCover(测试种类::节奏感, 5);
    ASSERT_NE(sim()->videoScreen(), nullptr);
    watchToTheEnd();
    click(closeButton());
    ASSERT_TRUE(waitFor([&] { return !covered(测试种类::节奏感, 5); })) << logText();
    EXPECT_EQ(covers(), freshCoversExcept({{测试种类::节奏感, 5}}));
    EXPECT_TRUE(savedUnlocked(测试种类::节奏感, 5));
    EXPECT_EQ(logCount("广告回调：选关::解锁"), 1);
}

TEST_F(LevelSelectTest, VideoPayingOutAfterBackChangesNothing) {
    ASSERT_NE(open(), nullptr);
    waitUntilReady();
    clickCover(测试种类::音感, 7);
    ASSERT_NE(sim()->videoScreen(), nullptr);
    // The screen goes while the video plays (the video covers it, so only code can close it).
    UI::单例().隐藏面板(kSelect);
    watchToTheEnd();
    click(closeButton());
    e().runFor(1.0);
    EXPECT_FALSE(saveFileExists());
    EXPECT_FALSE(资源::单例().玩家->音感关卡.查找(7) && *资源::单例().玩家->音感关卡.查找(7));
}

}  // namespace
}  // namespace levelstest
