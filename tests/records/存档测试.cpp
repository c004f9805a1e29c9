// The save file's faults as a user meets them: an unreadable file never stops start-up and is kept
// aside; a write killed half-way leaves the old file or the new one; a write that cannot happen
// is logged and leaves the old file; two runs started in the same minute are both kept.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "engine/storage/atomic_file.h"
#include "frame/普通单例.h"
#include "records/存档.h"
#include "records/存档格式.h"

namespace fs = std::filesystem;

namespace {

std::tm 时刻(int 时, int 分) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 时;
    t.tm_min = 分;
    return t;
}

// A record with `runs` runs, distinct from others by its scores.
玩家 有闯关的记录(int runs, int 分数) {
    玩家 p;
    for (int i = 0; i < runs; ++i) {
        auto& c = p.开始新闯关(时刻(i / 60 % 24, i % 60));
        c.音感测试最高成绩 = 分数;
    }
    return p;
}

std::string 读(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string 字节文本(const std::vector<uint8_t>& b) {
    return {b.begin(), b.end()};
}

class 存档测试 : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        目录 = fs::temp_directory_path() /
               ("tingli-save-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(目录);
        日志.setQuiet(true);
        存档::单例().存档中 = false;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(目录, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(目录, ec);
        单例重置::全部重置();
    }
    fs::path 文件() const { return 存档::路径(目录.string()); }
    std::vector<fs::path> 移开的() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(目录))
            if (e.path().filename().string().rfind("cd.txt.unreadable-", 0) == 0)
                out.push_back(e.path());
        return out;
    }
    int 日志行数(const std::string& 片段) const {
        int n = 0;
        for (auto& l : 日志.lines())
            n += l.find(片段) != std::string::npos;
        return n;
    }

    fs::path 目录;
    eng::Log 日志;
};

}  // namespace

TEST_F(存档测试, 没有文件时是默认记录且什么都不写) {
    EXPECT_EQ(存档::单例().读取存档(目录.string(), 日志), 玩家());
    EXPECT_FALSE(fs::exists(文件()));
    EXPECT_TRUE(日志.lines().empty());
}

TEST_F(存档测试, 读不出的文件被移开并从默认记录开始) {
    auto 好的 = 写成字节(有闯关的记录(3, 7));
    struct 用例 {
        const char* 名;
        std::string 内容;
        const char* 原因 = "is unreadable";
    };
    const std::vector<用例> 用例们 = {
        {"empty", ""},
        {"truncated", 字节文本(好的).substr(0, 好的.size() / 2)},
        {"last byte missing", 字节文本(好的).substr(0, 好的.size() - 1)},
        {"not a stream", "这不是存档\n"},
        {"another record", 字节文本(写成字节(闯关(时刻(9, 7))))},
        {"corrupt header", std::string("\x07") + 字节文本(好的).substr(1)},
        {"bytes after the record", 字节文本(好的) + "xyz", "3 byte(s) after the end of the record"},
    };
    for (const auto& c : 用例们) {
        SCOPED_TRACE(c.名);
        for (auto& f : 移开的())
            fs::remove(f);
        日志.clear();
        std::ofstream(文件(), std::ios::binary) << c.内容;

        EXPECT_EQ(存档::单例().读取存档(目录.string(), 日志), 玩家());
        EXPECT_EQ(日志行数("is unreadable"), 1) << 日志.lines().size();
        EXPECT_EQ(日志行数(c.原因), 1) << 日志.lines().at(0);
        EXPECT_FALSE(fs::exists(文件()));
        auto 旁边 = 移开的();
        ASSERT_EQ(旁边.size(), 1u);
        EXPECT_EQ(读(旁边[0]), c.内容);
        EXPECT_EQ(日志行数(旁边[0].filename().string()), 1);

        // The next save writes a fresh file and leaves the kept one alone.
        EXPECT_TRUE(存档::单例().保存存档(有闯关的记录(1, 2), 目录.string(), 日志));
        EXPECT_EQ(读(文件()), 字节文本(写成字节(有闯关的记录(1, 2))));
        EXPECT_EQ(读(旁边[0]), c.内容);
        fs::remove(文件());
    }
}

// Kills a child process that writes `写一次` over and over at random moments; after each kill
// the save file must hold one of the two records whole.
void 杀掉写入者(const fs::path& 文件, const std::string& 甲字节, const std::string& 乙字节,
                const std::function<void(int)>& 写一次, int 轮数, int 最长毫秒) {
    std::mt19937 rng(7);
    for (int round = 0; round < 轮数; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                写一次(i);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(500 + rng() % (static_cast<uint64_t>(最长毫秒) * 1000)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::string 现在 = 读(文件);
        ASSERT_TRUE(现在 == 甲字节 || 现在 == 乙字节)
            << "round " << round << ": " << 现在.size() << " bytes, neither record";
    }
}

TEST_F(存档测试, 写时被杀只留下旧文件或新文件) {
    // Two records of megabytes, so that kills land inside writes.
    const 玩家 甲 = 有闯关的记录(20000, 1), 乙 = 有闯关的记录(20000, 2);
    const auto 甲b = 写成字节(甲), 乙b = 写成字节(乙);
    const std::string 甲字节 = 字节文本(甲b), 乙字节 = 字节文本(乙b);
    ASSERT_TRUE(存档::单例().保存存档(甲, 目录.string(), 日志));
    eng::Log 安静;
    安静.setQuiet(true);
    // The write itself, with the bytes ready, so that nearly all the time is spent writing.
    杀掉写入者(
        文件(), 甲字节, 乙字节, [&](int i) { eng::writeFileAtomic(文件(), i % 2 ? 甲b : 乙b); }, 12,
        20);
    // The whole save as the game runs it, serialising included.
    杀掉写入者(
        文件(), 甲字节, 乙字节,
        [&](int i) { 存档::单例().保存存档(i % 2 ? 甲 : 乙, 目录.string(), 安静); }, 4, 200);
    EXPECT_NE(存档::单例().读取存档(目录.string(), 日志), 玩家());
    EXPECT_TRUE(移开的().empty());
}

TEST_F(存档测试, 写不成时记下原因且旧文件不变) {
    const std::string 旧 = 字节文本(写成字节(有闯关的记录(2, 5)));
    std::ofstream(文件(), std::ios::binary) << 旧;
    struct 用例 {
        const char* 名;
        std::function<std::string()> 准备;  // gives the folder to write into
    };
    const std::vector<用例> 用例们 = {
        // A folder that is a file: no temporary file can be made there.
        {"folder is a file",
         [&] {
             auto f = 目录 / "plain-file";
             std::ofstream(f) << "x";
             return f.string();
         }},
        // A missing folder is made again (as at start), unless a file stands in its path.
        {"folder missing under a file",
         [&] {
             std::ofstream(目录 / "plain") << "x";
             return (目录 / "plain" / "deeper").string();
         }},
        // The save's own name taken by a folder: the rename over it fails.
        {"save name is a folder",
         [&] {
             auto d = 目录 / "sub";
             fs::create_directories(d / "cd.txt" / "inside");
             return d.string();
         }},
    };
    for (const auto& c : 用例们) {
        SCOPED_TRACE(c.名);
        日志.clear();
        std::string 文件夹 = c.准备();
        EXPECT_FALSE(存档::单例().保存存档(有闯关的记录(1, 9), 文件夹, 日志));
        EXPECT_FALSE(存档::单例().存档中);
        EXPECT_EQ(日志行数("cannot write the save file"), 1);
        EXPECT_EQ(读(文件()), 旧);
    }
    // A read-only folder (only meaningful when not running as root, who may write anyway).
    if (geteuid() != 0) {
        日志.clear();
        fs::permissions(目录, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(存档::单例().保存存档(有闯关的记录(1, 9), 目录.string(), 日志));
        EXPECT_FALSE(存档::单例().存档中);
        EXPECT_EQ(日志行数("cannot write the save file"), 1);
        fs::permissions(目录, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(读(文件()), 旧);
    }
}

TEST_F(存档测试, 写入中再要求写入被跳过) {
    存档::单例().存档中 = true;
    EXPECT_FALSE(存档::单例().保存存档(有闯关的记录(1, 1), 目录.string(), 日志));
    EXPECT_FALSE(fs::exists(文件()));
}

TEST_F(存档测试, 同一分钟开始的两次闯关都留下) {
    玩家 p;
    p.开始新闯关(时刻(9, 7)).音感测试最高成绩 = 4;
    p.开始新闯关(时刻(9, 7)).音感测试最高成绩 = 6;
    p.开始新闯关(时刻(9, 7));
    ASSERT_EQ(p.闯关字典.大小(), 3u);
    ASSERT_TRUE(p.当前闯关索引.has_value());
    EXPECT_EQ(*p.当前闯关索引, "20240305-09:07 (3)");
    for (const char* 键 : {"20240305-09:07", "20240305-09:07 (2)", "20240305-09:07 (3)"}) {
        ASSERT_TRUE(p.闯关字典.包含(键)) << 键;
        EXPECT_EQ(p.闯关字典.查找(键)->创建时间, 键);
    }
    ASSERT_TRUE(存档::单例().保存存档(p, 目录.string(), 日志));
    玩家 读回 = 存档::单例().读取存档(目录.string(), 日志);
    EXPECT_EQ(读回, p);
    EXPECT_EQ(读回.闯关字典.查找("20240305-09:07")->音感测试最高成绩, 4);
    EXPECT_EQ(读回.闯关字典.查找("20240305-09:07 (2)")->音感测试最高成绩, 6);
}

// A save file that is not a regular file (a link to a device, a pipe, a folder, a link to
// nothing) or one far too large: never read, one line saying what it is, the entry itself moved
// aside as it is (what it holds or points to untouched), and the next save makes a fresh file.
TEST_F(存档测试, 不是普通文件或太大的存档被移开且不被读) {
    struct 用例 {
        const char* 名;
        std::function<void(const fs::path&)> 做;
        const char* 说明;
    };
    const std::vector<用例> 用例们 = {
        {"link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "a symbolic link to a character device (/dev/zero)"},
        {"named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "a named pipe"},
        {"folder",
         [](const fs::path& f) {
             fs::create_directories(f);
             std::ofstream(f / "里面") << "x";
         },
         "a folder, not a file"},
        {"link to nothing", [this](const fs::path& f) { fs::create_symlink(目录 / "无", f); },
         "a symbolic link to nothing"},
        {"too large",
         [](const fs::path& f) {
             std::ofstream(f) << "";
             fs::resize_file(f, 存档::存档上限 + 1);  // sparse
         },
         "larger than"},
    };
    for (const auto& c : 用例们) {
        SCOPED_TRACE(c.名);
        for (auto& f : 移开的())
            fs::remove_all(f);
        fs::remove(文件());
        日志.clear();
        c.做(文件());
        const auto 类型 = fs::symlink_status(文件()).type();

        EXPECT_EQ(存档::单例().读取存档(目录.string(), 日志), 玩家());
        ASSERT_EQ(日志行数("is unreadable"), 1) << 日志.lines().size();
        EXPECT_EQ(日志行数(c.说明), 1);
        auto 旁边 = 移开的();
        ASSERT_EQ(旁边.size(), 1u);
        EXPECT_EQ(fs::symlink_status(旁边[0]).type(), 类型);
        EXPECT_EQ(日志行数(旁边[0].filename().string()), 1);

        EXPECT_TRUE(存档::单例().保存存档(有闯关的记录(1, 2), 目录.string(), 日志));
        EXPECT_EQ(fs::symlink_status(文件()).type(), fs::file_type::regular);
        EXPECT_EQ(读(文件()), 字节文本(写成字节(有闯关的记录(1, 2))));
        EXPECT_EQ(fs::symlink_status(旁边[0]).type(), 类型);
    }
    EXPECT_FALSE(fs::exists(目录 / "无"));
}

// A save file nobody may read (mode 000) is not corrupt: the line says why it cannot be read,
// and the file stays where it is, never replaced by a save.
TEST_F(存档测试, 无权读的存档留在原处且不被覆盖) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000; run as a user";
    const std::string 旧 = 字节文本(写成字节(有闯关的记录(2, 5)));
    std::ofstream(文件(), std::ios::binary) << 旧;
    fs::permissions(文件(), fs::perms::none);

    EXPECT_EQ(存档::单例().读取存档(目录.string(), 日志), 玩家());
    ASSERT_EQ(日志.lines().size(), 1u);
    EXPECT_EQ(日志行数("cannot be read (permission denied"), 1) << 日志.lines()[0];
    EXPECT_EQ(日志行数("is unreadable"), 0);
    EXPECT_TRUE(移开的().empty());

    日志.clear();
    EXPECT_FALSE(存档::单例().保存存档(有闯关的记录(1, 9), 目录.string(), 日志));
    EXPECT_EQ(日志行数("not saving"), 1);
    fs::permissions(文件(), fs::perms::owner_read);
    EXPECT_EQ(读(文件()), 旧);

    // Once it reads again, saves go through.
    EXPECT_EQ(存档::单例().读取存档(目录.string(), 日志), 有闯关的记录(2, 5));
    EXPECT_TRUE(存档::单例().保存存档(有闯关的记录(1, 9), 目录.string(), 日志));
}
