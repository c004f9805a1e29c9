// The real program on a version 1 answer log of 200,000 answers: killed (kill -9) once the
// catch-up of its figures is part way, the log keeps every answer and its place; the next start
// goes on and ends it; the one after shows every answer on the weak-spots screen.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "program_run.h"
#include "support/version_one_log.h"

using e2e::ProgramRun;
namespace fs = std::filesystem;

namespace {

// One number from the log, read as another program would; -1 when it cannot be read (the table
// is not there, or the log is busy).
int64_t askLog(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

}  // namespace

TEST_F(ProgramRun, KilledMidCatchUpTheLogKeepsEveryAnswerAndTheNextStartEndsIt) {
    constexpr int64_t kNow = 20000 * int64_t{86400000};
    const auto answers = testsupport::旧答案(200000, kNow, 5);
    const fs::path log = scratch / "data" / "answers.sqlite3";
    ASSERT_TRUE(testsupport::写旧日志(log.string(), answers));
    const std::vector<std::string> argv = {TINGLI_PROGRAM,
                                           "--data-dir",
                                           (scratch / "data").string(),
                                           "--assets",
                                           TINGLI_TEST_ASSETS,
                                           "--headless",
                                           "--script",
                                           script({"wait 100000", "quit"}).string()};
    // Killed once at least one batch is in the file and the catch-up is not over.
    int asked = 0;
    auto partWay = [&] {
        if (++asked % 20) return false;
        return askLog(log, "SELECT next_id FROM catch_up") > 0;
    };
    auto r = e2e::run(argv, e2e::kHeadlessEnv, scratch, 120, partWay);
    ASSERT_EQ(r.signal, SIGKILL) << r.err;
    const int64_t reached = askLog(log, "SELECT next_id FROM catch_up");
    EXPECT_GT(reached, 0) << "killed part way";
    EXPECT_LT(reached, int64_t(answers.size())) << "killed part way";
    EXPECT_EQ(askLog(log, "SELECT count(*) FROM answers"), int64_t(answers.size()));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(log.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    // The next start goes on from there (killed once the catch-up is gone: the script waits on).
    asked = 0;
    auto ended = [&] {
        if (++asked % 20) return false;
        return askLog(log, "SELECT count(*) FROM sqlite_master WHERE name = 'catch_up'") == 0;
    };
    r = e2e::run(argv, e2e::kHeadlessEnv, scratch, 300, ended);
    ASSERT_EQ(askLog(log, "SELECT count(*) FROM sqlite_master WHERE name = 'catch_up'"), 0)
        << "the catch-up did not end within 300 s: " << r.err;
    EXPECT_EQ(askLog(log, "SELECT count(*) FROM answers"), int64_t(answers.size()));

    // And the weak-spots screen shows every answer.
    const fs::path dump = scratch / "weak.json";
    auto shown = runProgram(
        {"--headless", "--script",
         script({"click 首页/弱项分析", "wait 0.5", "dump " + dump.string(), "quit"}).string()},
        e2e::kHeadlessEnv);
    std::ifstream in(dump);
    ASSERT_TRUE(in) << shown.err;
    const auto weak = nlohmann::json::parse(in);
    int64_t pitch = 0;
    for (const auto& a : answers)
        pitch += a.测试 == 测试种类::音感;
    std::string range;
    for (const auto& o : weak.at("objects"))
        if (o.at("name") == "范围文本") range = o.at("text");
    EXPECT_EQ(range, "全部时间：音感 " + std::to_string(pitch) + " 次作答，节奏感 " +
                         std::to_string(int64_t(answers.size()) - pitch) + " 次作答");
}
