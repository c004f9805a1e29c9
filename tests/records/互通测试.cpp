// Interop with the reference serializer in both directions: the same record with the same
// history gives the same bytes, each side reads what the other wrote field by field (order and
// dictionary history included), and a file read and written back keeps its bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>

#include "records/存档格式.h"
#include "records/对象复制.h"
#include "参考序列化器.h"
#include "记录文本.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using 记录 = std::variant<玩家, 闯关, std::vector<闯关>, 有序字典<std::string, 闯关>>;

// Takes the calendar year and a month counted from 1, and converts to what std::tm holds: 2024, 3
// becomes tm_year 124, tm_mon 2. The fields not set here, seconds among them, stay zero from the
// empty braces.
std::tm 时刻(int 年, int 月, int 日, int 时, int 分) {
    std::tm t{};
    t.tm_year = 年 - 1900;
    t.tm_mon = 月 - 1;
    t.tm_mday = 日;
    t.tm_hour = 时;
    t.tm_min = 分;
    return t;
}

// As the C# side's 开始: a run under its own 创建时间, made current.
void 开始(玩家& p, const std::string& 时间, int 音感, int 节奏感) {
    p.闯关字典.添加(时间, 闯关(时间, 音感, 节奏感));
    p.当前闯关索引 = 时间;
}

// Needs the reference that 开始新闯关 returns, so that the scores land in the run stored inside the
// record and not in a copy.
void 打分(闯关& c, int 音感, int 节奏感) {
    c.音感测试最高成绩 = 音感;
    c.节奏感测试最高成绩 = 节奏感;
}

// The same records, with the same histories, as the cases of interop/存档互通.cs.
const std::vector<std::pair<std::string, std::function<记录()>>>& 用例() {
    // Each name is also the file stem on the reference side (one.bin, one.buf, one.txt). The
    // entries are functions, so each call replays the history on a fresh record and no test sees
    // another's changes.
    static const std::vector<std::pair<std::string, std::function<记录()>>> 表 = {
        {"fresh", [] { return 记录(玩家()); }},
        {"one",
         [] {
             玩家 p;
             打分(p.开始新闯关(时刻(2024, 3, 5, 9, 7)), 3, 0);
             return 记录(p);
         }},
        {"several",
         [] {
             玩家 p;
             打分(p.开始新闯关(时刻(2024, 3, 5, 9, 7)), 10, 10);
             打分(p.开始新闯关(时刻(2024, 3, 5, 21, 45)), 7, 3);
             打分(p.开始新闯关(时刻(2025, 1, 1, 0, 5)), 0, 0);
             打分(p.开始新闯关(时刻(2025, 1, 1, 0, 5)), 1, 0);  // same minute: " (2)"
             return 记录(p);
         }},
        {"unusual",
         [] {
             玩家 p;
             开始(p, "闯关「一」", 2, 2);
             开始(p, "", 0, 1);
             // The s suffix keeps the text after \0; as a plain C string the key would end at
             // "nul".
             开始(p, "quote\" comma, pipe| tab\t nul\0 end"s, 4, 0);
             开始(p, "emoji 🎵🎹 and é", 5, 5);
             std::string 长;
             // Sixty characters of three UTF-8 bytes each make 180 bytes, so a length counted in
             // characters would differ from one counted in bytes.
             for (int i = 0; i < 60; ++i)
                 长 += "长";
             开始(p, 长, 6, 0);
             开始(p, std::string(20000, 'x'), 0, 9);
             return 记录(p);
         }},
        {"nullcurrent",
         [] {
             玩家 p;
             开始(p, "20240305-09:07", 1, 1);
             开始(p, "20240305-09:08", 2, 2);
             // Both runs stay in the dictionary; only the current index loses its value, which is
             // not the same as holding an empty string.
             p.当前闯关索引.reset();
             return 记录(p);
         }},
        {"many",
         [] {
             玩家 p;
             // The remainders keep both scores within 0 to 10 while varying them: i = 13 gives 2
             // and 91 % 11 = 3.
             for (int i = 0; i < 1000; ++i)
                 开始(p, "run-" + std::to_string(i), i % 11, (i * 7) % 11);
             return 记录(p);
         }},
        {"unlocks",
         [] {
             玩家 p;
             // The repeated 5 and the 2 set to false are deliberate: the bytes carry the
             // dictionary's history, so dropping or reordering these calls changes the case.
             p.音感关卡.设置(5, true);
             p.节奏感关卡.设置(7, true);
             p.音感关卡.设置(2, false);
             p.音感关卡.设置(5, true);
             打分(p.开始新闯关(时刻(2024, 3, 5, 9, 7)), 3, 0);
             return 记录(p);
         }},
        {"distinctkey",
         [] {
             玩家 p;
             // The key differs from the run's own time, and the current index names no entry, so
             // neither may be derived from the other when reading or writing.
             p.闯关字典.添加("key", 闯关("time", 1, 0));
             p.当前闯关索引 = "elsewhere";
             return 记录(p);
         }},
        {"challenge", [] { return 记录(闯关("20240305-09:07", 7, 3)); }},
        {"challenges",
         [] {
             std::vector<闯关> a;
             for (int i = 0; i < 3; ++i)
                 a.emplace_back("r" + std::to_string(i), i, 0);
             return 记录(a);
         }},
        {"challengemap",
         [] {
             有序字典<std::string, 闯关> d;
             d.添加("a", 闯关("a", 1, 2));
             d.添加("b", 闯关("b", 3, 4));
             return 记录(d);
         }},
    };
    return 表;
}

std::vector<uint8_t> 字节(const 记录& r) {
    return std::visit([](const auto& v) { return 写成字节(v); }, r);
}

std::vector<uint8_t> 字节(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string 文本(const 记录& r) {
    return std::visit([](const auto& v) { return 记录文本::文本(v); }, r);
}

// Reads `b` as the same kind of record as `样子`; the reader's error text when it fails.
std::string 读出文本(const 记录& 样子, const std::vector<uint8_t>& b) {
    // Only the type held by 样子 matters, its contents are ignored; decay_t strips the const
    // reference so that 反序列化 gets the plain record type.
    return std::visit(
        [&](const auto& v) -> std::string {
            auto r = 反序列化<std::decay_t<decltype(v)>>(b);
            return r ? 记录文本::文本(r.value()) : "error " + r.error().text();
        },
        样子);
}

class 互通 : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string 为何;
        auto d = 参考序列化器::参考输出(为何);
        // A fatal failure here keeps the test body from running, so 参考_ is always set when a test
        // uses it.
        ASSERT_TRUE(d) << 为何;
        参考_ = *d;
    }
    // A missing file comes back as empty bytes, so it shows up as a mismatch in the comparison.
    std::vector<uint8_t> 参考字节(const std::string& 名, const char* ext = ".bin") {
        return 字节(参考序列化器::文件内容(参考_ / (名 + ext)));
    }
    fs::path 参考_;
};

TEST_F(互通, 参考写的文件读成同样的记录) {
    for (const auto& [名, 做] : 用例()) {
        SCOPED_TRACE(名);
        EXPECT_EQ(读出文本(做(), 参考字节(名)), 参考序列化器::文件内容(参考_ / (名 + ".txt")));
    }
}

TEST_F(互通, 同样历史写出同样字节) {
    for (const auto& [名, 做] : 用例()) {
        SCOPED_TRACE(名);
        记录 r = 做();
        EXPECT_EQ(字节(r), 参考字节(名));
        // 序列化 hands out the whole memory buffer, zeros to its capacity included.
        EXPECT_EQ(std::visit([](const auto& v) { return 序列化(v); }, r), 参考字节(名, ".buf"));
    }
}

TEST_F(互通, 读入再写出字节不变) {
    for (const auto& [名, 做] : 用例()) {
        SCOPED_TRACE(名);
        std::vector<uint8_t> 原 = 参考字节(名);
        std::vector<uint8_t> 再 = std::visit(
            [&](const auto& v) {
                // 做() serves only to pick the type. A failed read gives empty bytes, which cannot
                // equal a reference file that has content.
                auto r = 反序列化<std::decay_t<decltype(v)>>(原);
                return r ? 写成字节(r.value()) : std::vector<uint8_t>{};
            },
            做());
        EXPECT_EQ(再, 原);
    }
}

TEST_F(互通, 参考读出我们写的文件) {
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path 目录 = fs::temp_directory_path() / ("tingli-interop-" + std::to_string(::getpid()));
    fs::create_directories(目录);
    for (const auto& [名, 做] : 用例()) {
        auto b = 字节(做());
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before the reference reader opens it.
        std::ofstream(目录 / (名 + ".bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    std::string 为何;
    // One run reads every case, so all the .bin files must be written first. If it fails, the test
    // returns here and the folder remains, with mono.log in it.
    ASSERT_TRUE(参考序列化器::读取全部(目录, 为何)) << 为何;
    for (const auto& [名, 做] : 用例()) {
        SCOPED_TRACE(名);
        EXPECT_EQ(参考序列化器::文件内容(目录 / (名 + ".txt")), 文本(做()));
    }
    fs::remove_all(目录);
}

}  // namespace
