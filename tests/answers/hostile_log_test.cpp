// The answer log under hostile files and machines, on the services themselves: rows the game
// cannot have written left out of the figures and the schedule (never indexed), a log missing
// its derived tables or its answers, a log that is a pipe, a device, a folder or a link, and the
// log or its folder deleted while the writer runs.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <future>
#include <mutex>
#include <set>

#include "answer_fixture.h"
#include "services/作答记录.h"
#include "services/弱项练习.h"

using namespace answers_test;

namespace {

class HostileLog : public ::testing::Test {
  protected:
    void SetUp() override { dir = testsupport::makeTempDir("hostile-log"); }
    void TearDown() override {
        单例重置::全部重置();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path() const { return (dir / 作答库::文件名).string(); }

    // Runs SQL on the log as another program would.
    void sql(const std::string& text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        char* msg = nullptr;
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &msg), SQLITE_OK)
            << (msg ? msg : "") << "\n"
            << text;
        sqlite3_free(msg);
        sqlite3_close(db);
    }

    作答记录& writer() {
        auto& w = 作答记录::单例();
        w.打开(dir, [this](const std::string& l) {
            std::lock_guard g(linesMutex);
            lines.push_back(l);
        });
        return w;
    }
    std::string allLines() {
        std::lock_guard g(linesMutex);
        std::string t;
        for (auto& l : lines)
            t += l + "\n";
        return t;
    }

    fs::path dir;
    std::mutex linesMutex;
    std::vector<std::string> lines;
};

// A log with 30 pitch answers of level 3 (one of them keys 5, 6, 7 with 6 heard as 7), so that
// the practice weighs keys by the figures.
void thirtyAnswers(作答库& log) {
    std::vector<作答> all;
    for (int i = 0; i < 29; ++i)
        all.push_back(pitch({5, 6, 7}, {5, 6, 7}));
    all.push_back(pitch({5, 6, 7}, {5, 7, 8}));
    ASSERT_TRUE(log.批量写入(all));
}

struct ImpossibleRow {
    const char* what;
    const char* sql;
};

const ImpossibleRow kImpossible[] = {
    {"a confusion key below the keyboard", "INSERT INTO day_pairs VALUES(-1,-53,1,5)"},
    {"a confusion key above the keyboard", "INSERT INTO day_pairs VALUES(-1,30,2,5)"},
    {"a confusion with itself", "INSERT INTO day_pairs VALUES(-1,4,4,1)"},
    {"a confusion more often than its key was missed", "INSERT INTO day_pairs VALUES(-1,6,5,1000)"},
    {"a confusion counted below zero", "INSERT INTO day_pairs VALUES(-1,5,6,-4)"},
    {"a negative count of answers", "INSERT INTO day_levels VALUES(-1,'pitch',4,-55,0)"},
    {"more passed than answered", "INSERT INTO day_levels VALUES(-1,'pitch',2,1,2)"},
    {"a level the game has not", "INSERT INTO day_levels VALUES(-1,'pitch',11,4,4)"},
    {"an item missed more often than played", "INSERT INTO day_items VALUES(-1,'pitch',9,1,3,0)"},
    {"an item counted below zero", "INSERT INTO day_items VALUES(-1,'pitch',10,-7,0,0)"},
    {"a key counted as text", "INSERT INTO day_items VALUES(-1,'pitch','x',2,0,0)"},
    {"a count as a fraction", "INSERT INTO day_items VALUES(-1,'pitch',11,2.5,0,0)"},
    {"an exercise confusion out of the items",
     "INSERT INTO day_exercise_pairs VALUES(-1,'chord',-2147483648,1,3)"},
    {"an exercise confusion more often than played",
     "INSERT INTO day_exercise_pairs VALUES(-1,'interval',3,4,5)"},
    {"a week with more passed than answered", "INSERT INTO week_levels VALUES(2857,'pitch',1,9)"},
    {"a review box below zero", "INSERT OR REPLACE INTO schedule VALUES('pitch',5,-7,0)"},
    {"a review box above the last", "INSERT OR REPLACE INTO schedule VALUES('pitch',6,99,0)"},
    {"a review of a key the keyboard has not",
     "INSERT OR REPLACE INTO schedule VALUES('pitch',-3,1,0)"},
};

// Every figure a screen could show from `s` is one the game can have: no share outside 0-100%,
// no negative count, no key or item the game has not.
void expectPossible(const 弱项统计& s, const std::string& what) {
    SCOPED_TRACE(what);
    auto possible = [](const 项统计& v) {
        return v.播放 >= 0 && v.漏 >= 0 && v.漏 <= v.播放 && v.多 >= 0 && v.正确率() >= 0 &&
               v.正确率() <= 1;
    };
    for (const auto& v : s.琴键)
        EXPECT_TRUE(possible(v));
    for (const auto& v : s.节拍)
        EXPECT_TRUE(possible(v));
    for (const auto* table : {&s.音感关卡, &s.节奏感关卡})
        for (const auto& l : *table)
            EXPECT_TRUE(l.作答 >= 0 && l.通过 >= 0 && l.通过 <= l.作答);
    for (const auto& c : s.混淆) {
        EXPECT_TRUE(c.播放键 >= 1 && c.播放键 <= 25 && c.选中键 >= 1 && c.选中键 <= 25 &&
                    c.播放键 != c.选中键)
            << c.播放键 << " " << c.选中键;
        EXPECT_LE(c.次数, s.琴键[size_t(c.播放键)].漏);
        EXPECT_GT(c.次数, 0);
    }
    for (const auto& w : s.每周)
        for (const auto* v : {&w.音感, &w.节奏感})
            EXPECT_TRUE(v->作答 >= 0 && v->通过 >= 0 && v->通过 <= v->作答);
    for (const auto& x : s.练习) {
        for (const auto& v : x.项)
            EXPECT_TRUE(possible(v));
        for (const auto& c : x.混淆) {
            EXPECT_TRUE(c.播放键 >= 1 && c.播放键 <= 64 && c.选中键 >= 1 && c.选中键 <= 64);
            EXPECT_LE(c.次数, x.项[size_t(c.播放键)].播放);
        }
    }
}

}  // namespace

// Each impossible row on its own, beside a log of 30 answers: the figures and the schedule read
// as without it, the row counted as left out; the practice draws, and the next answer of the key
// whose box is impossible is written.
TEST_F(HostileLog, RowsTheGameCannotHaveWrittenAreLeftOutOfTheFiguresAndNeverIndexed) {
    弱项统计 clean;
    std::map<int, 复习项> cleanSchedule;
    {
        作答库 log;
        ASSERT_TRUE(log.打开(path()));
        ASSERT_NO_FATAL_FAILURE(thirtyAnswers(log));
        ASSERT_TRUE(log.统计(-1, clean));
        ASSERT_TRUE(log.复习表(测试种类::音感, cleanSchedule));
    }
    ASSERT_EQ(clean.作答数(测试种类::音感), 30);
    ASSERT_EQ(clean.混淆.size(), 1u);
    const fs::path pristine = dir / "pristine.sqlite3";
    fs::copy_file(path(), pristine);
    for (const auto& c : kImpossible) {
        SCOPED_TRACE(c.what);
        fs::remove(path());
        fs::copy_file(pristine, path());
        sql(c.sql);
        作答库 reader;
        ASSERT_TRUE(reader.打开(path(), true));
        弱项统计 s;
        std::map<int, 复习项> schedule;
        ASSERT_TRUE(reader.统计(-1, s));
        ASSERT_TRUE(reader.复习表(测试种类::音感, schedule));
        expectPossible(s, c.what);
        EXPECT_EQ(reader.不可信行(), 1);
        EXPECT_EQ(s.作答数(测试种类::音感), 30);
        ASSERT_EQ(s.混淆.size(), 1u);
        EXPECT_EQ(s.混淆[0].播放键, 6);
        EXPECT_EQ(s.混淆[0].选中键, 8);
        for (int k = 1; k <= 25; ++k)
            EXPECT_EQ(s.琴键[size_t(k)].播放, clean.琴键[size_t(k)].播放) << k;
        for (auto [k, v] : schedule)
            EXPECT_TRUE(cleanSchedule.count(k) && k >= 1 && k <= 25 && v.盒 >= 0 && v.盒 <= 5) << k;
        std::mt19937 rng(1);
        auto w = 弱项练习::算权重(s, schedule, {}, kNow);
        EXPECT_FALSE(w.均匀);
        for (int k : 弱项练习::抽琴键(w, 3, rng))
            EXPECT_TRUE(k >= 1 && k <= 25) << k;
        const auto exercise = 弱项练习::算练习权重(s.练习[size_t(练习种类::音程)]);
        for (double x : exercise.项)
            EXPECT_GE(x, 0);
        reader.关闭();
        // The writer's next answer of key 5 reads its box: one outside the schedule starts afresh.
        作答库 log;
        ASSERT_TRUE(log.打开(path()));
        EXPECT_TRUE(log.写入(pitch({5}, {5}, kNow + 1)));
        std::map<int, 复习项> after;
        ASSERT_TRUE(log.复习表(测试种类::音感, after));
        ASSERT_TRUE(after.count(5));
        EXPECT_GE(after[5].盒, 1);
        EXPECT_LE(after[5].盒, 5);
    }
}

// Values no row can hold for the game (a NULL key, a time at the end of the clock, a box below
// zero given to the interval table): no figure, no overflow, no crash.
TEST_F(HostileLog, NullKeysAndTheEndsOfTheClockAreLeftOutWhenTheCountsAreMadeAgain) {
    {
        作答库 log;
        ASSERT_TRUE(log.打开(path()));
        ASSERT_NO_FATAL_FAILURE(thirtyAnswers(log));
    }
    // A day_pairs without its constraints (remade by some other program), a NULL key in it.
    sql("DROP TABLE day_pairs; CREATE TABLE day_pairs(day, played_key, picked_key, n);"
        "INSERT INTO day_pairs VALUES(-1, NULL, 3, 4); INSERT INTO day_pairs VALUES(-1, 6, 8, 1);");
    {
        作答库 reader;
        ASSERT_TRUE(reader.打开(path(), true));
        弱项统计 s;
        ASSERT_TRUE(reader.统计(-1, s));
        expectPossible(s, "a NULL key");
        ASSERT_EQ(s.混淆.size(), 1u);
        EXPECT_EQ(s.混淆[0].播放键, 6);
        EXPECT_EQ(reader.不可信行(), 1);
    }
    // Answers at the ends of the clock and of the masks, then the counts made again from them.
    sql("INSERT INTO answers(at_ms, test, mode, level, timbre, played, answered, passed, replays,"
        " revived) VALUES(9223372036854775807, 'pitch', 'challenge', 1, '', 16, 16, 1, 0, 0),"
        " (1000, 'pitch', 'challenge', 1, '', 1125899906842624, 0, 0, 0, 0),"
        " (1000, 'pitch', 'challenge', -2147483648, '', 16, 16, 1, 0, 0),"
        " (1000, 'pitch', 'nonsense', 1, '', 16, 16, 1, 0, 0);"
        "DROP TABLE schedule;");
    作答库 log;
    ASSERT_TRUE(log.打开(path()));
    EXPECT_EQ(log.不可信行(), 4);
    弱项统计 s;
    ASSERT_TRUE(log.统计(-1, s));
    expectPossible(s, "made again");
    EXPECT_EQ(s.作答数(测试种类::音感), 30);
    EXPECT_EQ(s.琴键[5].播放, 30);
    std::map<int, 复习项> schedule;
    ASSERT_TRUE(log.复习表(测试种类::音感, schedule));
    EXPECT_EQ(schedule.size(), 4u);  // keys 5, 6, 7 and the 8 picked
    // The interval table itself takes any box and the last millisecond of the clock.
    auto next = 复习计划::复习后({-7, 0}, true, INT64_MAX);
    EXPECT_EQ(next.盒, 1);
    EXPECT_EQ(next.到期毫秒, INT64_MAX);
    EXPECT_EQ(练习::项之于记录(练习种类::和弦, INT_MIN), -1);
}

// A log that lost its derived tables gets them again from its answers, and takes the next
// answers; one that lost its answers is moved aside like a corrupt one.
TEST_F(HostileLog, ALogMissingItsCountsMakesThemAgainAndOneMissingItsAnswersIsMovedAside) {
    for (const char* table : {"day_items", "schedule", "day_exercise_pairs"}) {
        SCOPED_TRACE(table);
        fs::remove(path());
        {
            作答库 log;
            ASSERT_TRUE(log.打开(path()));
            ASSERT_NO_FATAL_FAILURE(thirtyAnswers(log));
        }
        sql(std::string("DROP TABLE ") + table);
        for (int run = 0; run < 2; ++run) {  // run after run, each answer counted
            作答库 log;
            ASSERT_TRUE(log.打开(path()));
            EXPECT_TRUE(log.写入(pitch({9}, {10})));
        }
        作答库 reader;
        ASSERT_TRUE(reader.打开(path(), true));
        弱项统计 s;
        ASSERT_TRUE(reader.统计(-1, s));
        EXPECT_EQ(s.作答数(测试种类::音感), 32);
        EXPECT_EQ(s.琴键[5].播放, 30);
        EXPECT_EQ(s.琴键[9].漏, 2);
        std::map<int, 复习项> schedule;
        ASSERT_TRUE(reader.复习表(测试种类::音感, schedule));
        EXPECT_TRUE(schedule.count(9));
    }

    sql("DROP TABLE answers");
    auto& w = writer();
    w.记下(pitch({3}, {3}));
    ASSERT_TRUE(w.等写完(10));
    EXPECT_EQ(w.已写(), 1) << allLines();
    EXPECT_NE(allLines().find("is corrupt (it has no table of answers); moved it to"),
              std::string::npos)
        << allLines();
}

// A pipe, a device, a folder or a link in the log's place (or in its write-ahead log's): the
// opening never waits and never follows; the writer names it in one line, moves it aside by its
// name and starts a new log; every reader and the export say the same.
TEST_F(HostileLog, APipeADeviceAFolderOrALinkAsTheLogIsNamedMovedAsideAndPlayGoesOn) {
    struct Case {
        const char* what;
        std::string file;  // which name holds it
        std::function<void(const fs::path&)> make;
        const char* says;
    };
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside.sqlite3");
    const Case cases[] = {
        {"a named pipe", 作答库::文件名, [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); },
         "it is a named pipe (FIFO)"},
        {"a link to /dev/zero", 作答库::文件名,
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "it is a symbolic link to a character device (/dev/zero)"},
        {"a folder", 作答库::文件名, [](const fs::path& p) { fs::create_directories(p / "x"); },
         "it is a folder, not a file"},
        {"a link to a log outside the folder", 作答库::文件名,
         [&](const fs::path& p) {
             {
                 作答库 other;
                 ASSERT_TRUE(other.打开(outside.string()));
             }
             fs::create_symlink(outside, p);
         },
         "it is a symbolic link ("},
        {"a pipe as the write-ahead log", std::string(作答库::文件名) + "-wal",
         [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); },
         "its answers.sqlite3-wal is a named pipe (FIFO)"},
    };
    // A machine where an older game ran as root may have them already: none may come now.
    std::set<std::string> devZeroBefore;
    for (const char* tail : {"-wal", "-shm", "-journal"})
        if (fs::exists("/dev/zero" + std::string(tail))) devZeroBefore.insert(tail);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        单例重置::全部重置();
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            std::lock_guard g(linesMutex);
            lines.clear();
        }
        const fs::path hostile = dir / c.file;
        c.make(hostile);
        // Every reader first, in a thread of its own so that a wait fails instead of blocking.
        auto read = std::async(std::launch::async, [&] {
            作答库 reader;
            auto r = reader.打开(path(), true);
            return std::make_pair(r.类, 作答库::说明(r));
        });
        ASSERT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << "the reader waits";
        auto [kind, said] = read.get();
        EXPECT_EQ(kind, 作答库::故障::不是文件);
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
        if (c.file == 作答库::文件名) {  // with no log there, the export says just that
            auto tool = runTool("answers " + dir.string() + " --csv");
            EXPECT_EQ(tool.status, 1);
            EXPECT_NE(tool.out.find("the answer log cannot be read: " + said), std::string::npos)
                << tool.out;
        }

        auto& w = writer();
        w.记下(pitch({3}, {3}));
        ASSERT_TRUE(w.等写完(10));
        EXPECT_EQ(w.已写(), 1) << allLines();
        const std::string all = allLines();
        EXPECT_NE(all.find("answer log " + path() + ": " + said + "; moved it to " +
                           hostile.string() + ".not-a-file-"),
                  std::string::npos)
            << all;
        EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << all;
        auto status = w.取状态();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->说明, "记录文件不是普通文件，已移到一旁并新建");
        w.关闭();
        struct stat st {};
        EXPECT_EQ(::lstat(path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // What was moved aside is what it was, and nothing was made beside a link's target.
        bool aside = false;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(c.file + ".not-a-file-", 0) == 0) aside = true;
        EXPECT_TRUE(aside);
        for (const char* tail : {"-wal", "-shm", "-journal"})
            EXPECT_EQ(fs::exists("/dev/zero" + std::string(tail)), devZeroBefore.count(tail))
                << "/dev/zero" << tail;
        EXPECT_FALSE(fs::exists(outside.string() + "-shm"));
    }
    std::error_code ec;
    fs::remove(outside, ec);
}

// The log deleted while the writer runs, alone or with the data folder: the next answer goes
// into a new log, said once; none goes into the unlinked file.
TEST_F(HostileLog, ALogDeletedMidRunIsNoticedAndANewOneTakesTheAnswers) {
    for (bool folderToo : {false, true}) {
        SCOPED_TRACE(folderToo ? "the folder" : "the log");
        单例重置::全部重置();
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            std::lock_guard g(linesMutex);
            lines.clear();
        }
        auto& w = writer();
        w.记下(pitch({3}, {3}));
        ASSERT_TRUE(w.等写完(10));
        if (folderToo) {
            fs::remove_all(dir);
        } else {
            for (const char* tail : {"", "-wal", "-shm"})
                fs::remove(path() + tail);
        }
        for (int i = 0; i < 3; ++i)
            w.记下(pitch({4}, {4}));
        ASSERT_TRUE(w.等写完(10));
        w.关闭();
        EXPECT_EQ(w.已写(), 4);
        const std::string all = allLines();
        EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), folderToo ? 2 : 1) << all;
        EXPECT_NE(
            all.find("answer log " + path() + " was deleted while the game ran; started a new one"),
            std::string::npos)
            << all;
        EXPECT_EQ(all.find("the data folder " + dir.string() + " had gone; it is made again") !=
                      std::string::npos,
                  folderToo)
            << all;
        作答库 reader;
        ASSERT_TRUE(reader.打开(path(), true));
        EXPECT_EQ(reader.条数(), 3);
    }
}
