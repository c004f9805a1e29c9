// The answer log's database (see 作答库.h). Every statement takes its values as parameters.
#include "services/作答库.h"

#if __has_include(<sqlite3.h>)
#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/storage/regular_file.h"
#include "services/作答库_可信.h"

using namespace 作答库可信;

namespace {

// One row per judged answer. The tables of versions 2 and 3 are counts and a schedule worked out
// from these rows; 加计数 updates them in the same transaction as the insert.
constexpr const char* k版本1 =
    "CREATE TABLE answers("
    " id INTEGER PRIMARY KEY,"
    " at_ms INTEGER NOT NULL,"  // Unix time of the judging, ms
    " test TEXT NOT NULL,"      // pitch | rhythm
    " mode TEXT NOT NULL,"      // challenge | free | practice
    " level INTEGER NOT NULL,"
    " timbre TEXT NOT NULL,"
    " played INTEGER NOT NULL,"  // bit mask (see 作答.h)
    " answered INTEGER NOT NULL,"
    " passed INTEGER NOT NULL,"
    " replays INTEGER NOT NULL,"
    " revived INTEGER NOT NULL,"
    " response_ms INTEGER);";

// The screens read these by a range of days: their keys lead with the day. Day -1 holds the
// totals of all days, so that all time is as quick to read as a week.
constexpr int64_t k总计日 = -1;
// The primary keys do double duty: they order the rows for range reads, and they are the conflict
// targets that let the upserts below add to an existing row.
constexpr const char* k版本2 =
    "CREATE TABLE day_items(day INTEGER NOT NULL, test TEXT NOT NULL, item INTEGER NOT NULL,"
    " played INTEGER NOT NULL, missed INTEGER NOT NULL, extra INTEGER NOT NULL,"
    " PRIMARY KEY(day, test, item)) WITHOUT ROWID;"
    "CREATE TABLE day_levels(day INTEGER NOT NULL, test TEXT NOT NULL, level INTEGER NOT NULL,"
    " answers INTEGER NOT NULL, passed INTEGER NOT NULL,"
    " PRIMARY KEY(day, test, level)) WITHOUT ROWID;"
    "CREATE TABLE day_pairs(day INTEGER NOT NULL, played_key INTEGER NOT NULL,"
    " picked_key INTEGER NOT NULL, n INTEGER NOT NULL,"
    " PRIMARY KEY(day, played_key, picked_key)) WITHOUT ROWID;"
    "CREATE TABLE week_levels(week INTEGER NOT NULL, test TEXT NOT NULL,"
    " answers INTEGER NOT NULL, passed INTEGER NOT NULL, PRIMARY KEY(week, test)) WITHOUT ROWID;"
    "CREATE TABLE schedule(test TEXT NOT NULL, item INTEGER NOT NULL, box INTEGER NOT NULL,"
    " due_ms INTEGER NOT NULL, PRIMARY KEY(test, item)) WITHOUT ROWID;";

// Version 3: the exercises' confusions, by exercise (their items are not keys).
constexpr const char* k版本3 =
    "CREATE TABLE day_exercise_pairs(day INTEGER NOT NULL, test TEXT NOT NULL,"
    " played INTEGER NOT NULL, picked INTEGER NOT NULL, n INTEGER NOT NULL,"
    " PRIMARY KEY(day, test, played, picked)) WITHOUT ROWID;";
// The first time a pair occurs on a day it is inserted with n = 1; the same pair later that day
// raises n instead of failing on the key.
constexpr const char* k加练习对 =
    "INSERT INTO day_exercise_pairs(day, test, played, picked, n) VALUES(?1, ?2, ?3, ?4, 1)"
    " ON CONFLICT(day, test, played, picked) DO UPDATE SET n = n + 1";

constexpr const char* k插入答案 =
    "INSERT INTO answers(at_ms, test, mode, level, timbre, played, answered, passed, replays,"
    " revived, response_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
constexpr const char* k加项 =
    "INSERT INTO day_items(day, test, item, played, missed, extra) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
    " ON CONFLICT(day, test, item) DO UPDATE SET played = played + excluded.played,"
    " missed = missed + excluded.missed, extra = extra + excluded.extra";
constexpr const char* k加关 =
    "INSERT INTO day_levels(day, test, level, answers, passed) VALUES(?1, ?2, ?3, 1, ?4)"
    " ON CONFLICT(day, test, level) DO UPDATE SET answers = answers + 1,"
    " passed = passed + excluded.passed";
constexpr const char* k加对 =
    "INSERT INTO day_pairs(day, played_key, picked_key, n) VALUES(?1, ?2, ?3, 1)"
    " ON CONFLICT(day, played_key, picked_key) DO UPDATE SET n = n + 1";
constexpr const char* k加周 =
    "INSERT INTO week_levels(week, test, answers, passed) VALUES(?1, ?2, 1, ?3)"
    " ON CONFLICT(week, test) DO UPDATE SET answers = answers + 1,"
    " passed = passed + excluded.passed";
constexpr const char* k读盒 = "SELECT box FROM schedule WHERE test = ?1 AND item = ?2";
constexpr const char* k写盒 =
    "INSERT OR REPLACE INTO schedule(test, item, box, due_ms) VALUES(?1, ?2, ?3, ?4)";
constexpr const char* k全部答案 =
    "SELECT id, at_ms, test, mode, level, timbre, played, answered, passed, replays, revived,"
    " response_ms FROM answers ORDER BY id";
constexpr const char* k一批答案 =
    "SELECT id, at_ms, test, mode, level, timbre, played, answered, passed, replays, revived,"
    " response_ms FROM answers WHERE id >= ?1 ORDER BY id LIMIT ?2";

// How far the derived tables have come: the answers before `next_id` are counted in them;
// `skipped` are those the game cannot have written. Gone once they are all counted.
constexpr const char* k开始整理 =
    "CREATE TABLE IF NOT EXISTS catch_up(next_id INTEGER NOT NULL, skipped INTEGER NOT NULL);"
    "DELETE FROM catch_up; INSERT INTO catch_up(next_id, skipped) VALUES(0, 0);";
constexpr const char* k派生表[] = {"day_items",   "day_levels", "day_pairs",
                                   "week_levels", "schedule",   "day_exercise_pairs"};

// SQLITE_TRANSIENT makes SQLite copy the text at once, so v may go away before the statement is
// stepped.
void 绑文本(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// Reads one row of k全部答案 from column 1 on.
作答 读答案(sqlite3_stmt* s) {
    作答 a;
    a.时间毫秒 = sqlite3_column_int64(s, 1);
    // The test column holds the name of a test or of an exercise. For an exercise 测试于 finds
    // nothing, 测试 falls back to pitch, and the next line fills 练习, which is what callers must look
    // at first.
    a.测试 = 测试于(列文本(s, 2)).value_or(测试种类::音感);
    a.练习 = 练习于(列文本(s, 2));
    a.模式 = 模式于(列文本(s, 3)).value_or(作答模式::闯关);
    a.关卡 = sqlite3_column_int(s, 4);
    a.音色 = 列文本(s, 5);
    a.播放 = static_cast<键位掩码>(sqlite3_column_int64(s, 6));
    a.回答 = static_cast<键位掩码>(sqlite3_column_int64(s, 7));
    a.通过 = sqlite3_column_int(s, 8) != 0;
    a.重播 = sqlite3_column_int(s, 9);
    a.复活 = sqlite3_column_int(s, 10) != 0;
    // NULL leaves the optional empty, so an answer without a measured time stays apart from one of
    // 0 ms.
    if (sqlite3_column_type(s, 11) != SQLITE_NULL) a.用时毫秒 = sqlite3_column_int(s, 11);
    return a;
}

// The mask bit of an item: key k is item k (bit k-1); a drum-and-beat item i is bit i.
键位掩码 项位(测试种类 t, int 项) {
    return t == 测试种类::音感 ? 琴键位(项) : 键位掩码{1} << 项;
}

// The masks a test's answers can hold: 25 keys, 48 drum-and-beats, an exercise's 64 items.
键位掩码 可有位(const 作答& a) {
    if (a.练习) return ~键位掩码{0};
    return a.测试 == 测试种类::音感 ? (键位掩码{1} << 25) - 1 : (键位掩码{1} << 节拍项数) - 1;
}

// One row of k全部答案 as the game writes it, or none when it cannot be one of the game's.
std::optional<作答> 可信答案(sqlite3_stmt* s) {
    auto 测 = 文本列(s, 2), 模 = 文本列(s, 3);
    if (!测 || !模 || (!测试于(*测) && !练习于(*测)) || !模式于(*模)) return std::nullopt;
    if (!整数(s, 1, -k最远毫秒, k最远毫秒) || !小整数(s, 4, 1, k最高关卡) || !文本列(s, 5) ||
        sqlite3_column_type(s, 6) != SQLITE_INTEGER ||
        sqlite3_column_type(s, 7) != SQLITE_INTEGER || !小整数(s, 8, 0, 1) ||
        !小整数(s, 9, 0, std::numeric_limits<int>::max()) || !小整数(s, 10, 0, 1))
        return std::nullopt;
    if (sqlite3_column_type(s, 11) != SQLITE_NULL &&
        !小整数(s, 11, 0, std::numeric_limits<int>::max()))
        return std::nullopt;
    作答 a = 读答案(s);
    if ((a.播放 | a.回答) & ~可有位(a)) return std::nullopt;
    return a;
}

}  // namespace

作答库::~作答库() {
    关闭();
}

作答库::故障 作答库::故障之于(int rc) {
    // The low byte of an extended SQLite code is its primary code, so the variants of one failure
    // land in the same case: 778, a failed write, & 0xff is 10, SQLITE_IOERR.
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW:
            return 故障::无;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return 故障::损坏;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return 故障::占用;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return 故障::只读;
        case SQLITE_FULL:
        case SQLITE_IOERR:
            return 故障::写不下;
        default:
            return 故障::其他;
    }
}

const char* 作答库::故障名(故障 f) {
    switch (f) {
        case 故障::无:
            return "fine";
        case 故障::损坏:
            return "corrupt";
        case 故障::占用:
            return "locked by another process";
        case 故障::只读:
            return "read-only";
        case 故障::写不下:
            return "cannot be written (disk full or failing)";
        case 故障::不是文件:
            return "not a regular file";
        case 故障::其他:
            return "failed";
    }
    return "failed";
}

std::string 作答库::说明(const 结果& r) {
    if (r.类 == 故障::不是文件) return r.原因;
    return std::string("it is ") + 故障名(r.类) + (r.原因.empty() ? "" : " (" + r.原因 + ")");
}

// The message belongs to the latest call on the connection, so this must run before another SQLite
// call replaces it. Without a connection the general text for the code is used.
作答库::结果 作答库::错误(int rc) {
    结果 r;
    r.类 = 故障之于(rc);
    if (r.类 == 故障::无) return r;
    r.原因 = 库_ ? sqlite3_errmsg(库_) : sqlite3_errstr(rc);
    return r;
}

// Runs one or more statements separated by semicolons and stops at the first that fails. The
// message is allocated by SQLite and has to be freed here.
作答库::结果 作答库::执行(const char* sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(库_, sql, nullptr, nullptr, &msg);
    结果 r = 错误(rc);
    if (msg) {
        if (!r) r.原因 = msg;
        sqlite3_free(msg);
    }
    return r;
}

// Prepares each SQL text once and keeps the statement until 关闭, so callers must not finalize it. A
// reused one is reset and its bindings cleared, so no value of the last answer carries over. Null
// means preparing failed, with the cause in sqlite3_errcode.
sqlite3_stmt* 作答库::语句(const char* sql) {
    auto it = 语句_.find(sql);
    if (it != 语句_.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(库_, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
    语句_[sql] = s;
    return s;
}

namespace {
// What is wrong with the log's path or its companions, as 说明 gives it; empty when each is a
// regular file or missing. A link is refused even to a regular file: SQLite would put the
// companions beside its target, outside the data folder.
std::string 不是文件之说(const std::string& 路径) {
    for (std::string 后 : {"", "-wal", "-shm", "-journal"}) {
        const std::string p = 路径 + 后;
        std::string 是 = eng::describeNonRegular(p);
        struct stat st {};
        if (是.empty() && ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            std::error_code ec;
            是 = "a symbolic link (" + std::filesystem::read_symlink(p, ec).string() +
                 "); the log is not kept through links";
        }
        if (是.empty()) continue;
        return (后.empty() ? "it is "
                           : "its " + std::filesystem::path(p).filename().string() + " is ") +
               是;
    }
    return {};
}
}  // namespace

作答库::结果 作答库::打开(const std::string& 路径, bool 只读, bool 稍后整理) {
    关闭();
    不可信_ = 0;
    整理中_ = false;
    if (std::string 是 = 不是文件之说(路径); !是.empty()) return {故障::不是文件, 是};
    int 标志 = (只读 ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
               SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    int rc = sqlite3_open_v2(路径.c_str(), &库_, 标志, nullptr);
    if (rc != SQLITE_OK) {
        结果 r = 错误(rc);
        关闭();
        return r;
    }
    sqlite3_extended_result_codes(库_, 0);
    // Another process holding the log makes a write wait this long, on the writer's own thread.
    sqlite3_busy_timeout(库_, 200);
    结果 r;
    if (只读) {
        r = 执行("PRAGMA query_only = ON; SELECT count(*) FROM sqlite_master;");
    } else {
        // WAL: a kill leaves the last committed answer in place; FULL syncs each commit.
        r = 执行("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;");
        if (r) r = 迁移();
        if (r) r = 检查表();
        if (r) r = 查整理();
        while (r && !稍后整理 && 整理中_)
            r = 整理一批(5000);
    }
    if (!r) 关闭();
    return r;
}

void 作答库::关闭() {
    for (auto& [sql, s] : 语句_)
        sqlite3_finalize(s);
    语句_.clear();
    if (库_) sqlite3_close_v2(库_);
    库_ = nullptr;
    整理中_ = false;
}

// The one number a query of our own (no parameters) gives; 0 without a log or a row.
int64_t 作答库::一个数(const char* 查询) {
    if (!库_) return 0;
    sqlite3_stmt* s = nullptr;
    int64_t n = 0;
    if (sqlite3_prepare_v2(库_, 查询, -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    // Also reached when preparing failed; finalizing a null statement does nothing.
    sqlite3_finalize(s);
    return n;
}

int 作答库::版本() {
    return static_cast<int>(一个数("PRAGMA user_version"));
}

// Caps the file's size for this connection. A write that needs more pages fails with SQLITE_FULL,
// which 故障之于 turns into 写不下.
void 作答库::限制页数(int64_t 页) {
    if (!库_) return;
    std::string sql = "PRAGMA max_page_count = " + std::to_string(页);
    执行(sql.c_str());
}

// BEGIN IMMEDIATE takes the write lock at the start, so a log held by another process fails before
// 做 has run. SQLite does not nest transactions: 做 must not call 写入 or 批量写入, which open their own.
作答库::结果 作答库::事务(const std::function<结果()>& 做) {
    结果 r = 执行("BEGIN IMMEDIATE");
    if (!r) return r;
    r = 做();
    // A failed COMMIT can leave the transaction open, so it is rolled back like a failed 做. The
    // result of ROLLBACK is dropped to keep the first cause.
    结果 提交 = r ? 执行("COMMIT") : 结果{};
    if (r && !提交) r = 提交;
    if (!r) 执行("ROLLBACK");
    return r;
}

作答库::结果 作答库::迁移() {
    int v = 版本();
    if (v >= 当前版本) return {};
    // Quick: the tables only. The counts and the schedule of answers written before they
    // existed are made afterwards, batch by batch (整理一批).
    return 事务([&]() -> 结果 {
        结果 r;
        if (v < 1) r = 执行(k版本1);
        if (r && v < 2) r = 执行(k版本2);
        if (r && v == 1) r = 执行(k开始整理);  // a new log has no answers to count
        if (r && v < 3) r = 执行(k版本3);
        if (r) r = 执行(("PRAGMA user_version = " + std::to_string(当前版本)).c_str());
        return r;
    });
}

bool 作答库::有表(const char* 表) {
    sqlite3_stmt* s = nullptr;
    bool 在 = false;
    if (sqlite3_prepare_v2(库_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1",
                           -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, 表, -1, SQLITE_STATIC);
        在 = sqlite3_step(s) == SQLITE_ROW;
    }
    sqlite3_finalize(s);
    return 在;
}

作答库::结果 作答库::检查表() {
    if (!有表("answers")) return {故障::损坏, "it has no table of answers"};
    if (std::all_of(std::begin(k派生表), std::end(k派生表), [&](const char* t) { return 有表(t); }))
        return {};
    // The counts are all derived from the answers: every one of them is made again.
    return 事务([&]() -> 结果 {
        结果 r;
        for (const char* 表 : k派生表)
            if (r) r = 执行((std::string("DROP TABLE IF EXISTS ") + 表).c_str());
        if (r) r = 执行(k版本2);
        if (r) r = 执行(k版本3);
        if (r) r = 执行(k开始整理);
        return r;
    });
}

作答库::结果 作答库::查整理() {
    整理中_ = 有表("catch_up");
    if (!整理中_) return {};
    if (一个数("SELECT count(*) FROM catch_up WHERE typeof(next_id) = 'integer' AND next_id >= 0"
               " AND typeof(skipped) = 'integer' AND skipped >= 0") == 1 &&
        一个数("SELECT count(*) FROM catch_up") == 1)
        return {};
    // Its place is lost (another program wrote there): the counts are made afresh.
    return 事务([&]() -> 结果 {
        结果 r;
        for (const char* 表 : k派生表)
            if (r) r = 执行((std::string("DELETE FROM ") + 表).c_str());
        if (r) r = 执行(k开始整理);
        return r;
    });
}

作答库::结果 作答库::整理一批(int 最多条) {
    if (!库_ || !整理中_) return {};
    最多条 = std::max(最多条, 1);
    bool 完 = false;
    int64_t 略过 = 0;
    结果 r = 事务([&]() -> 结果 {
        const int64_t 从 = 一个数("SELECT next_id FROM catch_up");
        略过 = 一个数("SELECT skipped FROM catch_up");
        // The batch is read before it is counted: counting writes into the same connection.
        std::vector<std::pair<int64_t, std::optional<作答>>> 批;
        sqlite3_stmt* s = 语句(k一批答案);
        if (!s) return 错误(sqlite3_errcode(库_));
        sqlite3_bind_int64(s, 1, 从);
        sqlite3_bind_int(s, 2, 最多条);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            批.emplace_back(sqlite3_column_int64(s, 0), 可信答案(s));
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) return 错误(rc);
        结果 w;
        for (const auto& [号, a] : 批) {
            if (!a)
                ++略过;
            else if (!(w = 加计数(*a)))
                return w;
        }
        完 = static_cast<int>(批.size()) < 最多条;
        if (完) return 执行("DROP TABLE catch_up");
        sqlite3_stmt* u = 语句("UPDATE catch_up SET next_id = ?1, skipped = ?2");
        if (u) {
            sqlite3_bind_int64(u, 1, 批.back().first + 1);
            sqlite3_bind_int64(u, 2, 略过);
        }
        return 走(u);
    });
    if (r && 完) {
        整理中_ = false;
        不可信_ += 略过;
    }
    return r;
}

作答库::结果 作答库::写入(const 作答& a) {
    if (!库_) return {故障::其他, "the log is not open"};
    return 事务([&] { return 写一条(a); });
}

作答库::结果 作答库::批量写入(const std::vector<作答>& 列表) {
    if (!库_) return {故障::其他, "the log is not open"};
    // One transaction for the whole list: if one answer fails, those before it are undone too. It
    // also means one synced commit instead of one per answer.
    return 事务([&] {
        结果 r;
        for (const auto& a : 列表)
            if (!(r = 写一条(a))) break;
        return r;
    });
}

作答库::结果 作答库::写一条(const 作答& a) {
    sqlite3_stmt* s = 语句(k插入答案);
    if (!s) return 错误(sqlite3_errcode(库_));
    sqlite3_bind_int64(s, 1, a.时间毫秒);
    sqlite3_bind_text(s, 2, 作答名(a), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, 模式名(a.模式), -1, SQLITE_STATIC);
    sqlite3_bind_int(s, 4, a.关卡);
    绑文本(s, 5, a.音色);
    sqlite3_bind_int64(s, 6, static_cast<int64_t>(a.播放));
    sqlite3_bind_int64(s, 7, static_cast<int64_t>(a.回答));
    sqlite3_bind_int(s, 8, a.通过);
    sqlite3_bind_int(s, 9, a.重播);
    sqlite3_bind_int(s, 10, a.复活);
    if (a.用时毫秒)
        sqlite3_bind_int(s, 11, *a.用时毫秒);
    else
        sqlite3_bind_null(s, 11);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return 错误(rc);
    // While the derived tables catch up, the answer waits for them in `answers`.
    return 整理中_ ? 结果{} : 加计数(a);
}

// Steps a cached statement once and resets it. A null statement is accepted, so callers skip the
// binding when 语句 fails and the error still comes out here.
作答库::结果 作答库::走(sqlite3_stmt* s) {
    if (!s) return 错误(sqlite3_errcode(库_));
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? 结果{} : 错误(rc);
}

// Adds one item of one answer to a day's row. Played and answered adds 1, 0, 0 to played, missed
// and extra; played only adds 1, 1, 0; answered only adds 0, 0, 1.
作答库::结果 作答库::加项(int64_t 哪天, const char* 测, int 项, bool 播, bool 答) {
    sqlite3_stmt* s = 语句(k加项);
    if (s) {
        sqlite3_bind_int64(s, 1, 哪天);
        sqlite3_bind_text(s, 2, 测, -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 3, 项);
        sqlite3_bind_int(s, 4, 播);
        sqlite3_bind_int(s, 5, 播 && !答);
        sqlite3_bind_int(s, 6, !播 && 答);
    }
    return 走(s);
}

作答库::结果 作答库::加关(int64_t 哪天, const char* 测, const 作答& a) {
    sqlite3_stmt* s = 语句(k加关);
    if (s) {
        sqlite3_bind_int64(s, 1, 哪天);
        sqlite3_bind_text(s, 2, 测, -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 3, a.关卡);
        sqlite3_bind_int(s, 4, a.通过);
    }
    return 走(s);
}

作答库::结果 作答库::加周(int64_t 日, const char* 测, const 作答& a) {
    sqlite3_stmt* s = 语句(k加周);
    if (s) {
        // 日 is the plain day; the row's key is the day 周一 gives for it, so the answers of one week
        // share a row.
        sqlite3_bind_int64(s, 1, 周一(日));
        sqlite3_bind_text(s, 2, 测, -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 3, a.通过);
    }
    return 走(s);
}

作答库::结果 作答库::加计数(const 作答& a) {
    // A clock before 1970 counts on day 0: negative days are the totals' place.
    const int64_t 日 = std::max<int64_t>(0, 日子(a.时间毫秒));
    if (a.练习) return 加练习计数(a);
    const char* 测 = 测试名(a.测试);
    结果 r;
    for (int i = 首项(a.测试); r && i < 首项(a.测试) + 项数(a.测试); ++i) {
        键位掩码 位 = 项位(a.测试, i);
        bool 播 = a.播放 & 位, 答 = a.回答 & 位;
        if (!播 && !答) continue;
        for (int64_t 哪天 : {日, k总计日}) {
            if (!(r = 加项(哪天, 测, i, 播, 答))) return r;
        }
        // The schedule: right when both agree, wrong when either is alone.
        复习项 旧;
        sqlite3_stmt* 读 = 语句(k读盒);
        if (!读) return 错误(sqlite3_errcode(库_));
        sqlite3_bind_text(读, 1, 测, -1, SQLITE_STATIC);
        sqlite3_bind_int(读, 2, i);
        int rc = sqlite3_step(读);
        // A box the schedule does not have starts the item afresh.
        if (rc == SQLITE_ROW) 旧.盒 = 小整数(读, 0, 0, 复习计划::最高盒).value_or(0);
        sqlite3_reset(读);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return 错误(rc);
        复习项 新 = 复习计划::复习后(旧, 播 && 答, a.时间毫秒);
        sqlite3_stmt* 写 = 语句(k写盒);
        if (写) {
            sqlite3_bind_text(写, 1, 测, -1, SQLITE_STATIC);
            sqlite3_bind_int(写, 2, i);
            sqlite3_bind_int(写, 3, 新.盒);
            sqlite3_bind_int64(写, 4, 新.到期毫秒);
        }
        r = 走(写);
    }
    for (int64_t 哪天 : {日, k总计日}) {
        if (!r) break;
        r = 加关(哪天, 测, a);
        if (r && a.测试 == 测试种类::音感)
            for (const auto& p : 配对(a.播放, a.回答)) {
                sqlite3_stmt* q = 语句(k加对);
                if (q) {
                    sqlite3_bind_int64(q, 1, 哪天);
                    sqlite3_bind_int(q, 2, p.播放键);
                    sqlite3_bind_int(q, 3, p.选中键);
                }
                if (!(r = 走(q))) break;
            }
    }
    if (r) r = 加周(日, 测, a);
    return r;
}

// An exercise's answer: its items, its level and week, and its confusions (a missed item paired
// with the wrong pick closest to it); no review schedule.
作答库::结果 作答库::加练习计数(const 作答& a) {
    const int64_t 日 = std::max<int64_t>(0, 日子(a.时间毫秒));
    const char* 测 = 作答名(a);
    结果 r;
    for (int64_t 哪天 : {日, k总计日}) {
        // The items of all exercises use the pitch layout, item i in bit i-1, so the whole mask is
        // walked and 配对 can be used unchanged.
        for (int i = 1; r && i <= 64; ++i) {
            const bool 播 = a.播放 & 琴键位(i), 答 = a.回答 & 琴键位(i);
            if (!播 && !答) continue;
            r = 加项(哪天, 测, i, 播, 答);
        }
        if (!r) break;
        r = 加关(哪天, 测, a);
        for (const auto& p : 配对(a.播放, a.回答)) {
            if (!r) break;
            sqlite3_stmt* q = 语句(k加练习对);
            if (q) {
                sqlite3_bind_int64(q, 1, 哪天);
                sqlite3_bind_text(q, 2, 测, -1, SQLITE_STATIC);
                sqlite3_bind_int(q, 3, p.播放键);
                sqlite3_bind_int(q, 4, p.选中键);
            }
            r = 走(q);
        }
    }
    if (r) r = 加周(日, 测, a);
    return r;
}

作答库::结果 作答库::遍历(const std::function<void(int64_t, const 作答&)>& 看) {
    if (!库_) return {故障::其他, "the log is not open"};
    // A statement of its own rather than a cached one: the cache would reset a walk still under
    // way if the same text were asked for again. An error can come after 看 has already received
    // some rows.
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(库_, k全部答案, -1, &s, nullptr);
    if (rc != SQLITE_OK) return 错误(rc);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        看(sqlite3_column_int64(s, 0), 读答案(s));
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? 结果{} : 错误(rc);
}

作答库::结果 作答库::遍历原样(const std::function<void(const std::vector<原样值>&)>& 看) {
    if (!库_) return {故障::其他, "the log is not open"};
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(库_, k全部答案, -1, &s, nullptr);
    if (rc != SQLITE_OK) return 错误(rc);
    std::vector<原样值> 行(答案列数);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int i = 0; i < static_cast<int>(行.size()); ++i) {
            const int 类 = sqlite3_column_type(s, i);
            行[i].整数.reset();
            行[i].文本.reset();
            if (类 == SQLITE_NULL) continue;
            if (类 == SQLITE_INTEGER) 行[i].整数 = sqlite3_column_int64(s, i);
            // Text and blobs as their bytes, numbers as SQLite writes them.
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            行[i].文本 = std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, i)));
        }
        看(行);
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? 结果{} : 错误(rc);
}

int64_t 作答库::条数() {
    return 一个数("SELECT count(*) FROM answers");
}

#else
// A build without SQLite (the browser build): there is no answer log; every call says so.
namespace {
const 作答库::结果 k没有{作答库::故障::其他, "this build has no SQLite"};
}
作答库::~作答库() = default;
作答库::故障 作答库::故障之于(int) {
    return 故障::其他;
}
const char* 作答库::故障名(故障) {
    return "not available in this build";
}
std::string 作答库::说明(const 结果& r) {
    return r.原因;
}
作答库::结果 作答库::打开(const std::string&, bool, bool) {
    return k没有;
}
作答库::结果 作答库::整理一批(int) {
    return k没有;
}
void 作答库::关闭() {}
int 作答库::版本() {
    return 0;
}
void 作答库::限制页数(int64_t) {}
作答库::结果 作答库::写入(const 作答&) {
    return k没有;
}
作答库::结果 作答库::批量写入(const std::vector<作答>&) {
    return k没有;
}
作答库::结果 作答库::遍历(const std::function<void(int64_t, const 作答&)>&) {
    return k没有;
}
作答库::结果 作答库::遍历原样(const std::function<void(const std::vector<原样值>&)>&) {
    return k没有;
}
int64_t 作答库::条数() {
    return 0;
}
作答库::结果 作答库::统计(int64_t, 弱项统计& 出, size_t) {
    出 = 弱项统计{};
    return k没有;
}
作答库::结果 作答库::复习表(测试种类, std::map<int, 复习项>& 出) {
    出.clear();
    return k没有;
}
#endif
