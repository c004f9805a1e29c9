// The game's writer of the answer log: answers written on its own thread; a corrupt log moved
// aside and a new one started; a locked, read-only or full log said once and play going on; and
// a writer killed (kill -9) again and again mid-write, the log whole each time with every
// answer it had confirmed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <random>

#include "answer_fixture.h"
#include "services/作答记录.h"

using namespace answers_test;

namespace {

class AnswerWriter : public ::testing::Test {
  protected:
    void SetUp() override { dir = testsupport::makeTempDir("writer"); }
    void TearDown() override {
        单例重置::全部重置();
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    std::string path() const { return (dir / 作答库::文件名).string(); }

    作答记录& open() {
        auto& w = 作答记录::单例();
        w.打开(dir, [this](const std::string& l) {
            std::lock_guard g(linesMutex);
            lines.push_back(l);
        });
        return w;
    }
    int linesWith(const std::string& s) {
        std::lock_guard g(linesMutex);
        int n = 0;
        for (auto& l : lines)
            n += l.find(s) != std::string::npos;
        return n;
    }
    std::string allLines() {
        std::lock_guard g(linesMutex);
        std::string t;
        for (auto& l : lines)
            t += l + "\n";
        return t;
    }
    int64_t count() {
        作答库 r;
        return r.打开(path(), true) ? r.条数() : -1;
    }

    fs::path dir;
    std::mutex linesMutex;
    std::vector<std::string> lines;
};

std::string quickCheck(const std::string& file) {
    sqlite3* db = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST_F(AnswerWriter, AnswersAreWrittenOnItsThreadAndWhatIsQueuedIsWrittenOnClosing) {
    auto& w = open();
    for (int i = 0; i < 50; ++i)
        w.记下(pitch({1 + i % 25}, {1 + i % 25}));
    w.关闭();
    EXPECT_EQ(w.已写(), 50);
    EXPECT_EQ(w.丢失(), 0);
    EXPECT_EQ(count(), 50);
    EXPECT_TRUE(lines.empty()) << allLines();
    EXPECT_FALSE(w.取状态()) << "nothing to report";
    w.记下(pitch({1}, {1}));  // closed: nothing is queued
    EXPECT_EQ(count(), 50);
}

TEST_F(AnswerWriter, ACorruptLogIsMovedAsideWithOneLineAndANewOneTakesTheAnswers) {
    const std::string garbage(8192, 'x');
    testsupport::writeFile(path(), garbage);
    auto& w = open();
    w.记下(pitch({4}, {5}));
    ASSERT_TRUE(w.等写完(10));
    EXPECT_EQ(linesWith("is corrupt"), 1) << allLines();
    EXPECT_EQ(linesWith("moved it to"), 1) << allLines();
    auto s = w.取状态();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->成功);
    EXPECT_EQ(s->说明, "记录文件已损坏，已移到一旁并新建");
    EXPECT_EQ(count(), 1);
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("answers.sqlite3.corrupt-")) {
            ++aside;
            EXPECT_EQ(*eng::readFile(e.path()), garbage) << "kept as it was";
        }
    EXPECT_EQ(aside, 1);
}

TEST_F(AnswerWriter, ALogLockedByAnotherProgramLosesOnlyTheAnswersMeanwhileSaidOnce) {
    {
        作答库 make;
        ASSERT_TRUE(make.打开(path()));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto& w = open();
    for (int i = 0; i < 3; ++i)
        w.记下(pitch({4}, {4}));
    ASSERT_TRUE(w.等写完(30));
    EXPECT_EQ(w.丢失(), 3);
    EXPECT_EQ(linesWith("locked by another process"), 1) << allLines();
    auto s = w.取状态();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->说明, "记录文件被另一个程序占用");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    w.记下(pitch({4}, {4}));
    ASSERT_TRUE(w.等写完(10));
    EXPECT_EQ(w.已写(), 1);
    EXPECT_EQ(linesWith("written again"), 1) << allLines();
    s = w.取状态();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->成功);
    w.关闭();
    EXPECT_EQ(count(), 1);
}

namespace {
// Runs `body` in a child process and returns its exit status (-1 when it did not exit).
template <class F>
int inChild(F body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}
}  // namespace

// In a child: as an unprivileged user when run as root (who may write anything), or on a folder
// and file without write permission otherwise; and with a file size limit standing for a full disk.
TEST_F(AnswerWriter, AReadOnlyOrFullLogIsSaidOnceAndThePlayerGoesOn) {
    {
        作答库 make;
        ASSERT_TRUE(make.打开(path()));
        ASSERT_TRUE(make.写入(pitch({1}, {1})));
    }
    struct Case {
        const char* what;
        std::function<bool()> limit;  // in the child, before opening
        const char* says;
        const char* notice;
    } cases[] = {
        {"read-only",
         [&] {
             if (geteuid() == 0) return setgid(65534) == 0 && setuid(65534) == 0;
             fs::permissions(path(), fs::perms::owner_read);
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         },
         "read-only", "记录文件不能写入（只读）"},
        {"full",
         [&] {
             signal(SIGXFSZ, SIG_IGN);
             rlimit r{rlim_t{64} * 1024, rlim_t{64} * 1024};
             return setrlimit(RLIMIT_FSIZE, &r) == 0;
         },
         "cannot be written", "磁盘已满或无法写入"},
    };
    for (const auto& c : cases) {
        // Exit 0: every line and the notice as expected; otherwise the step that went wrong.
        int st = inChild([&]() -> int {
            if (!c.limit()) return 10;
            std::vector<std::string> said;
            std::mutex m;
            作答记录& w = 作答记录::单例();
            w.打开(dir, [&](const std::string& l) {
                std::lock_guard g(m);
                said.push_back(l);
            });
            std::vector<作答记录::状态> shown;  // what the notice is told, in order
            for (int i = 0; i < 200; ++i) {
                作答 a = pitch({1 + i % 25}, {2});
                a.音色 = std::string(500, 'p');  // pages fill up quickly
                w.记下(a);
                if (!w.等写完(60)) return 11;
                if (auto s = w.取状态()) shown.push_back(*s);
            }
            if (w.丢失() == 0) return 12;
            if (shown.empty() || shown[0].成功 || shown[0].说明 != c.notice) return 13;
            w.关闭();
            // Said once; a disk on the edge may let a write through in between ("written
            // again"), but the failure is not said again within the minute.
            int n = 0;
            for (auto& l : said)
                n += l.find(c.says) != std::string::npos;
            if (n != 1 || said.size() > 2) {
                for (auto& l : said)
                    std::fprintf(stderr, "%s\n", l.c_str());
                return 14;
            }
            return 0;
        });
        EXPECT_EQ(st, 0) << c.what;
        fs::permissions(dir, fs::perms::owner_all);
        fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(quickCheck(path()), "ok") << c.what;
        EXPECT_GE(count(), 1) << c.what << ": the answer before is kept";
    }
}

// A child writes answers through the writer and reports each one written on a pipe; it is
// killed after a random short while, and the next child goes on with the same log.
TEST_F(AnswerWriter, KilledMidWriteManyTimesTheLogStaysWholeWithEveryConfirmedAnswer) {
    const int kills =
        std::getenv("TINGLI_LOG_KILLS") ? std::atoi(std::getenv("TINGLI_LOG_KILLS")) : 60;
    std::mt19937 rng(21);
    int64_t confirmed = 0;
    int killedWhileWriting = 0;
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            auto& w = 作答记录::单例();
            w.打开(dir, nullptr);
            for (int i = 0;; ++i) {
                w.记下(rhythm({{i % 3, 1 + i % 16}}, {{(i + 1) % 3, 1 + i % 16}}, 1 + i % 10));
                w.等写完(60);
                char c = 'w';
                if (write(fds[1], &c, 1) != 1) _exit(1);
            }
        }
        close(fds[1]);
        usleep(std::uniform_int_distribution<int>(2000, 60000)(rng));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        char buf[4096];
        ssize_t n;
        int64_t acked = 0;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            acked += n;
        close(fds[0]);
        confirmed += acked;
        if (!fs::exists(path())) {  // killed before the log was made
            ASSERT_EQ(confirmed, 0);
            continue;
        }
        ASSERT_EQ(quickCheck(path()), "ok") << "after kill " << k;
        作答库 r;
        ASSERT_TRUE(r.打开(path(), true)) << "after kill " << k;
        int64_t have = r.条数();
        // At most the one answer being written when the kill came is more than was confirmed.
        ASSERT_GE(have, confirmed) << "after kill " << k;
        ASSERT_LE(have, confirmed + 1) << "after kill " << k;
        killedWhileWriting += have > confirmed;
        confirmed = have;
        // The counts agree with the answers: written in the same transaction.
        弱项统计 s;
        ASSERT_TRUE(r.统计(范围起始日(统计范围::全部, kNow), s));
        ASSERT_EQ(s.作答数(测试种类::节奏感), have) << "after kill " << k;
    }
    EXPECT_GT(confirmed, kills) << "the children wrote";
    std::printf("%d kills, %lld answers kept, %d kills between a commit and its report\n", kills,
                static_cast<long long>(confirmed), killedWhileWriting);
}
