// The save notice: a failed save is told on screen with its reason, a save that works again is
// told once, the notice goes away by itself in game time and never takes a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/loop/click.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "records/存档.h"
#include "records/资源.h"
#include "services/作答记录.h"
#include "services/语言.h"
#include "support/engine_fixture.h"
#include "ui/UI.h"
#include "ui/存档提示.h"

namespace {

class SaveNoticeTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        资源::单例().初始化();
        notice = 存档提示::启用();
        ASSERT_NE(notice, nullptr);
        box = notice->gameObject()->findChild("框");
        ASSERT_NE(box, nullptr);
    }
    std::string line(const char* name) {
        auto* o = box->findChild(name);
        return o ? o->getComponent<eng::Text>()->text : "<none>";
    }
    // Saves the current record the way a passed level does; true when it was written.
    bool save() {
        存档::单例().保存存档();
        e().frame();
        return std::filesystem::exists(dataDir / "cd.txt");
    }
    // Saves fail from now on: a file stands where the data folder was.
    void breakSaving() {
        std::filesystem::remove_all(dataDir);
        testsupport::writeFile(dataDir, "in the way");
    }
    存档提示* notice = nullptr;
    eng::GameObject* box = nullptr;
};

TEST_F(SaveNoticeTest, AFailedSaveIsShownWithItsReasonAndAWorkingOneAfterIt) {
    EXPECT_FALSE(notice->显示中()) << "nothing to tell before a save";
    EXPECT_TRUE(save());
    EXPECT_FALSE(notice->显示中()) << "a save that works is not news";

    // A file where the data folder was (root cannot write there either).
    breakSaving();
    EXPECT_FALSE(save());
    ASSERT_TRUE(notice->显示中());
    EXPECT_EQ(line("标题"), "进度未能保存");
    EXPECT_EQ(line("原因"),
              "数据文件夹的位置上是一个文件：把那个文件移开，或用 --data-dir 另选数据文件夹");
    EXPECT_EQ(box->parent()->parent(), UI::单例().获取层级对象(UI层级::弹层));

    // It goes away by itself, in game time.
    e().runFor(存档提示::显示秒数 - 0.5);
    EXPECT_TRUE(notice->显示中());
    e().runFor(1);
    EXPECT_FALSE(notice->显示中());

    // Every failure is told again.
    EXPECT_FALSE(save());
    EXPECT_TRUE(notice->显示中());
    e().runFor(存档提示::显示秒数 + 0.1);

    std::filesystem::remove(dataDir);
    std::filesystem::create_directories(dataDir);
    EXPECT_TRUE(save());
    ASSERT_TRUE(notice->显示中());
    EXPECT_EQ(line("标题"), "进度已保存");
    e().runFor(存档提示::显示秒数 + 0.1);
    EXPECT_FALSE(notice->显示中());
    EXPECT_TRUE(save());
    EXPECT_FALSE(notice->显示中()) << "only the first save after a failure is told";
}

// The reason is the system's error told in the player's words, with what to do about it; the
// log keeps the system's text.
TEST_F(SaveNoticeTest, AFailedSavesReasonIsToldInThePlayersWordsWithWhatToDo) {
    auto sys = [](int e) {
        return "cannot create /d/cd.txt.tmp-1-2: " + std::string(std::strerror(e));
    };
    struct Case {
        std::string why, zh;
        const char* en;
    };
    const Case cases[] = {
        {sys(ENOTDIR),
         "数据文件夹的路径上有一个文件挡着：把那个文件移开，或用 --data-dir 另选数据文件夹",
         "A file stands in the data folder's path: move that file away, or choose another data "
         "folder with --data-dir"},
        {sys(EACCES), "没有写入数据文件夹的权限：检查数据文件夹的权限",
         "No permission to write in the data folder: check the data folder's permissions"},
        {sys(EROFS), "数据文件夹在只读的磁盘上：换一个可以写入的数据文件夹",
         "The data folder is on a read-only disk: choose a data folder that can be written"},
        {sys(ENOSPC), "磁盘已满：腾出一些磁盘空间", "The disk is full: free some disk space"},
        {sys(EDQUOT), "磁盘配额已用完：腾出一些空间，或请管理员提高配额",
         "The disk quota is used up: free some space, or ask for a larger quota"},
        {sys(EIO), "磁盘读写出错：检查磁盘，或换一个数据文件夹",
         "The disk failed to read or write: check the disk, or choose another data folder"},
        {sys(ENAMETOOLONG), "数据文件夹的路径太长：用 --data-dir 选一个路径短些的文件夹",
         "The data folder's path is too long: choose a folder with a shorter path with --data-dir"},
        {sys(ELOOP), "数据文件夹的路径上有绕圈的符号链接：检查路径上的符号链接",
         "The data folder's path has a loop of symbolic links: check the symbolic links on the "
         "path"},
        {sys(EFBIG), "文件超出了允许的大小：检查文件大小的限制（ulimit -f）",
         "The file is larger than allowed: check the file size limit (ulimit -f)"},
        {"the data folder /d cannot be used: it is a file, not a folder",
         "数据文件夹的位置上是一个文件：把那个文件移开，或用 --data-dir 另选数据文件夹",
         "A file stands where the data folder should be: move that file away, or choose another "
         "data folder with --data-dir"},
        {"/d/cd.txt is a folder; it is not replaced",
         "存档的位置上不是普通文件（文件夹、设备或管道）：把它移开",
         "Something other than a file is where the save file goes: move it away"},
        {sys(ENOEXEC), "写入出错（" + std::string(std::strerror(ENOEXEC)) + "）：检查数据文件夹",
         nullptr},
    };
    for (const char* language : {"", "en"}) {
        ASSERT_EQ(e().useLanguage({language}, k语言目录名), language);
        for (const Case& c : cases) {
            if (!language[0] || c.en) {
                notice->存档结果(false, c.why);
                EXPECT_EQ(line("原因"), language[0] ? c.en : c.zh) << c.why;
            }
        }
    }
}

// A data folder deleted while the game runs is made again by the next save, as at start, and
// that is said once each time it had gone; nothing fails, so no notice shows.
TEST_F(SaveNoticeTest, AVanishedDataFolderIsMadeAgainBySavingAndSaidOnce) {
    const std::string said = "the data folder " + dataDir.string() + " had gone; it is made again";
    auto times = [&] {
        auto lines = e().log().lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(said) != std::string::npos;
        });
    };
    for (int gone = 1; gone <= 2; ++gone) {
        std::filesystem::remove_all(dataDir);
        EXPECT_TRUE(save());
        EXPECT_TRUE(save());
        EXPECT_EQ(times(), gone);
        EXPECT_FALSE(notice->显示中());
    }
}

TEST_F(SaveNoticeTest, AClickOnTheNoticeReachesTheButtonUnderIt) {
    auto* under = world().create("下面", UI::单例().获取层级对象(UI层级::底层));
    auto& r = under->rect();
    r.anchorMin = r.anchorMax = {0.5f, 1};
    r.pivot = {0.5f, 1};
    r.anchoredPosition = {0, -40};
    r.sizeDelta = {300, 80};
    under->addComponent<eng::Image>();
    int clicks = 0;
    under->addComponent<eng::Button>()->onClickEvent.add(eng::Callback<>([&] { ++clicks; }));
    e().frame();

    breakSaving();
    EXPECT_FALSE(save());
    ASSERT_TRUE(notice->显示中());
    click(under);
    EXPECT_EQ(clicks, 1) << "the notice lies over the button and lets the click through";
}

// The save file holds on to its listener: a notice that was destroyed must not be reached (the
// sanitizer sees a use after free), and a new one takes over.
TEST_F(SaveNoticeTest, ADestroyedNoticeIsNotReachedAndANewOneTakesOver) {
    notice->gameObject()->destroy();
    e().frame();
    breakSaving();
    EXPECT_FALSE(save());
    auto* again = 存档提示::启用();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->显示中());
    EXPECT_FALSE(save());
    EXPECT_TRUE(again->显示中());
}

}  // namespace

// The answer log's faults reach the same notice, from its writer's thread, in a later frame.
TEST_F(SaveNoticeTest, ACorruptAnswerLogIsShownOnTheSameNoticeAndPlayGoesOn) {
    testsupport::writeFile(dataDir / "answers.sqlite3", std::string(4096, '#'));
    auto& log = 作答记录::单例();
    log.打开(dataDir, nullptr);
    作答 a;
    a.播放 = a.回答 = 琴键掩码({3});
    log.记下(a);
    ASSERT_TRUE(log.等写完(10));
    EXPECT_FALSE(notice->显示中()) << "shown by the frame, not the writer";
    e().frame();
    ASSERT_TRUE(notice->显示中());
    EXPECT_EQ(line("标题"), "作答记录未能保存");
    EXPECT_EQ(line("原因"), "记录文件已损坏，已移到一旁并新建");
    EXPECT_EQ(log.已写(), 1) << "the new log took the answer";
    EXPECT_TRUE(save()) << "the save file is another matter";
}
