// The answer log's database: "answers.sqlite3" in the data folder, in SQLite's WAL mode. Every
// answer is one row of `answers`, written in one transaction with the per-day counts the weak-spots
// screen reads (`day_items`, `day_levels`, `day_pairs`; day -1 holds the totals of all days),
// the per-week counts (`week_levels`) and the review schedule (`schedule`).
// The schema's version is `PRAGMA user_version`; an older log is brought up to date on opening.
// The derived tables of an older log (or of one that lost them) are made from its answers in
// batches, each its own transaction, where the table `catch_up` keeps how far they have come:
// a kill or a stop between batches loses nothing and the next opening goes on from there.
// Used from one thread at a time; the game's writer and the screen's reader each open their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/作答.h"
#include "services/复习计划.h"
#include "services/弱项统计.h"

struct sqlite3;
struct sqlite3_stmt;

class 作答库 {
  public:
    // Version 1: the answers alone. Version 2: the per-day counts and the review schedule.
    // Version 3: the exercises' confusions.
    static constexpr int 当前版本 = 3;
    static constexpr const char* 文件名 = "answers.sqlite3";
    // Where the log of the data folder `文件夹` is.
    static std::filesystem::path 路径于(const std::filesystem::path& 文件夹) {
        return 文件夹 / 文件名;
    }

    // 不是文件: the log (or its write-ahead log, its index or its journal) is a folder, a device,
    // a pipe or a symbolic link; SQLite is never given it (an open could wait for ever, and SQLite
    // would make its companions beside a link's target).
    enum class 故障 { 无, 损坏, 占用, 只读, 写不下, 不是文件, 其他 };
    struct 结果 {
        故障 类 = 故障::无;
        std::string 原因;  // SQLite's message (不是文件: what is there), for the log line
        explicit operator bool() const { return 类 == 故障::无; }
    };
    // What is wrong, as it completes "the answer log ... cannot be opened: ": "it is read-only
    // (attempt to write a readonly database)", "it is a named pipe (FIFO)", ...; one text for the
    // game's writer, its screens and the export.
    static std::string 说明(const 结果& r);
    // The files beside the log that SQLite makes: "-wal", "-shm", "-journal".
    static constexpr const char* 伴随后缀[] = {"-wal", "-shm", "-journal"};

    作答库() = default;
    ~作答库();
    作答库(const 作答库&) = delete;
    作答库& operator=(const 作答库&) = delete;

    // Opens (creating it when missing, unless read-only) and brings the schema up to date, its
    // derived tables included. A read-only opening never writes and never migrates: an older or
    // missing log reads as empty. `稍后整理`: the opening stays quick, and the derived tables
    // still to be made from the answers are left to 整理一批.
    结果 打开(const std::string& 路径, bool 只读 = false, bool 稍后整理 = false);
    void 关闭();
    bool 已打开() const { return 库_ != nullptr; }
    int 版本();

    // The derived tables are still being made from the answers. Meanwhile an answer goes into
    // `answers` alone; the catch-up counts it when it gets there, in the order of writing.
    bool 整理中() const { return 整理中_; }
    // Counts up to `最多条` more answers into the derived tables, in one transaction; the last
    // batch ends the catch-up. Nothing to do when there is no catch-up.
    结果 整理一批(int 最多条);

    // One answer in one transaction; nothing of it stays when it fails.
    结果 写入(const 作答& a);
    // Many in one transaction (filling a log in bulk: benchmarks, imports).
    结果 批量写入(const std::vector<作答>& 列表);

    // Every answer by its order of writing.
    结果 遍历(const std::function<void(int64_t 编号, const 作答&)>& 看);
    // The same rows as stored, unread, for an export that must print what the file holds:
    // one value per column: id, at_ms, test, mode, level, timbre, played, answered, passed,
    // replays, revived, response_ms.
    struct 原样值 {
        std::optional<std::string> 文本;  // as SQLite gives it (integers in full); none for NULL
        std::optional<int64_t> 整数;      // when the value is stored as an integer
    };
    static constexpr int 答案列数 = 12;
    结果 遍历原样(const std::function<void(const std::vector<原样值>&)>& 看);
    int64_t 条数();
    // The figures of the answers judged from day `起始日` on (see 范围起始日).
    结果 统计(int64_t 起始日, 弱项统计& 出, size_t 混淆条数 = 12);
    // The review schedule of one test: item (key, or drum*16 + beat-1) -> its box and due time.
    结果 复习表(测试种类 t, std::map<int, 复习项>& 出);
    // Rows that the game cannot have written (a count below zero, a key the keyboard does not
    // have, a box outside the schedule, more passed than answered ...) that the readings since
    // opening left out; they are never indexed.
    int64_t 不可信行() const { return 不可信_; }

    // For tests that need a full disk: the most pages the file may take.
    void 限制页数(int64_t 页);

    static 故障 故障之于(int sqlite结果);
    static const char* 故障名(故障 f);

  private:
    int64_t 一个数(const char* 查询);
    结果 执行(const char* sql);
    结果 错误(int rc);
    结果 迁移();
    // After the migration: a log without its answers is corrupt; one without a derived table gets
    // them all again from its answers.
    结果 检查表();
    bool 有表(const char* 名);
    // Where the catch-up stands (整理中_); one whose place cannot be read starts again.
    结果 查整理();
    结果 写一条(const 作答& a);
    结果 加计数(const 作答& a);  // the day counts and the schedule of one answer
    结果 加练习计数(const 作答& a);
    // One step of a prepared statement, then reset; an error if it failed or was never made.
    结果 走(sqlite3_stmt* s);
    // The rows both kinds of answer count into: an item's day row, a level's, the week's.
    结果 加项(int64_t 哪天, const char* 测, int 项, bool 播, bool 答);
    结果 加关(int64_t 哪天, const char* 测, const 作答& a);
    结果 加周(int64_t 日, const char* 测, const 作答& a);
    结果 事务(const std::function<结果()>& 做);
    sqlite3_stmt* 语句(const char* sql);

    sqlite3* 库_ = nullptr;
    int64_t 不可信_ = 0;
    bool 整理中_ = false;
    std::map<std::string, sqlite3_stmt*> 语句_;  // prepared once, by their text
};
