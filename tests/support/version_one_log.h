// Answer logs as version 1 of the game left them (the answers alone), made with SQLite's own API
// for the tests of bringing a log up to date; and answers of a player to fill them with.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "services/作答.h"

namespace testsupport {

// `n` answers over the 60 days up to `到` (Unix ms), pitch and rhythm alike, with misses,
// extra picks and confusions; the same for the same seed.
inline std::vector<作答> 旧答案(int n, int64_t 到, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::vector<作答> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        作答 a;
        a.时间毫秒 = 到 - int64_t{60} * 86400000 + int64_t{60} * 86400000 * i / n;
        a.关卡 = 1 + static_cast<int>(rng() % 10);
        a.重播 = static_cast<int>(rng() % 3);
        a.用时毫秒 = 500 + static_cast<int>(rng() % 4000);
        if (rng() % 2) {
            a.音色 = "钢琴";
            for (int j = 0; j < a.关卡; ++j) {
                const int k = 1 + static_cast<int>(rng() % 25);
                a.播放 |= 琴键位(k);
                a.回答 |= 琴键位(rng() % 5 ? k : 1 + static_cast<int>(rng() % 25));
            }
        } else {
            a.测试 = 测试种类::节奏感;
            for (int j = 0; j < 6; ++j) {
                const int r = static_cast<int>(rng() % 3), b = 1 + static_cast<int>(rng() % 16);
                a.播放 |= 节拍位(r, b);
                if (rng() % 4) a.回答 |= 节拍位(r, b);
            }
        }
        a.通过 = a.播放 == a.回答;
        out.push_back(a);
    }
    return out;
}

// Writes `答案` into a new version 1 log at `路径` in one transaction, then `坏行` rows the game
// cannot have written (a mode it does not have); false when SQLite failed.
inline bool 写旧日志(const std::string& 路径, const std::vector<作答>& 答案, int 坏行 = 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(路径.c_str(), &db) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL;"
                           "CREATE TABLE answers(id INTEGER PRIMARY KEY, at_ms INTEGER NOT NULL,"
                           " test TEXT NOT NULL, mode TEXT NOT NULL, level INTEGER NOT NULL,"
                           " timbre TEXT NOT NULL, played INTEGER NOT NULL,"
                           " answered INTEGER NOT NULL, passed INTEGER NOT NULL,"
                           " replays INTEGER NOT NULL, revived INTEGER NOT NULL,"
                           " response_ms INTEGER);"
                           "PRAGMA user_version = 1; BEGIN;",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* s = nullptr;
    ok = ok && sqlite3_prepare_v2(db,
                                  "INSERT INTO answers(at_ms, test, mode, level, timbre, played,"
                                  " answered, passed, replays, revived, response_ms)"
                                  " VALUES(?,?,?,?,?,?,?,?,?,0,?)",
                                  -1, &s, nullptr) == SQLITE_OK;
    // The good rows in order, a bad one before every (n / 坏行)-th.
    std::vector<const 作答*> 行;
    const size_t 每 = 坏行 > 0 ? 答案.size() / static_cast<size_t>(坏行) : 0;
    int 坏了 = 0;
    for (size_t i = 0; i < 答案.size(); ++i) {
        if (每 && i % 每 == 0 && 坏了 < 坏行) 行.push_back(nullptr), ++坏了;
        行.push_back(&答案[i]);
    }
    for (const 作答* p : 行) {
        if (!ok) break;
        const 作答 a = p ? *p : 作答{};
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, a.时间毫秒);
        sqlite3_bind_text(s, 2, a.测试 == 测试种类::音感 ? "pitch" : "rhythm", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 3, p ? "challenge" : "nonsense", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 4, a.关卡);
        sqlite3_bind_text(s, 5, a.音色.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 6, static_cast<int64_t>(a.播放));
        sqlite3_bind_int64(s, 7, static_cast<int64_t>(a.回答));
        sqlite3_bind_int(s, 8, a.通过);
        sqlite3_bind_int(s, 9, a.重播);
        if (a.用时毫秒)
            sqlite3_bind_int(s, 10, *a.用时毫秒);
        else
            sqlite3_bind_null(s, 10);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    sqlite3_finalize(s);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace testsupport
