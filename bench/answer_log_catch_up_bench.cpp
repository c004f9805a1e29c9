// An older answer log brought up to date while the game runs:
//   build-rel/bin/bench_answer_log_catch_up_bench [ANSWERS]   (default 1,000,000)
// Fills a version 1 log (the answers alone, as that version wrote them) with ANSWERS answers,
// then, on a copy of it each time, starts the game (an empty engine to the home screen drawn):
// 1. the time to the first frame, against the same start on an empty data folder;
// 2. the time from the start until the figures are there (the catch-up's end), and that the
//    weak-spots screen then shows every answer;
// 3. the time a quit takes once ten batches of the catch-up are done, and how far it had come.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/click.h"
#include "engine/loop/engine.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/text.h"
#include "frame/普通单例.h"
#include "program/注册组件.h"
#include "services/作答库.h"
#include "services/作答记录.h"
#include "ui/UI.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A version 1 log: the answers table alone, at user_version 1, in one transaction.
bool 填旧日志(const fs::path& 文件, long 条数) {
    sqlite3* db = nullptr;
    if (sqlite3_open(文件.c_str(), &db) != SQLITE_OK) return false;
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
                                  " VALUES(?,?,'challenge',?,?,?,?,?,?,0,?)",
                                  -1, &s, nullptr) == SQLITE_OK;
    std::mt19937_64 rng(21);
    // Ten years up to now.
    const int64_t 十年 = int64_t{10} * 365 * 86400000;
    const int64_t 起 = 作答记录::单例().现在毫秒() - 十年;
    for (long i = 0; ok && i < 条数; ++i) {
        const bool 音 = rng() % 2;
        const int 关 = 1 + static_cast<int>(rng() % 10);
        uint64_t 播 = 0, 答 = 0;
        for (int j = 0; j < (音 ? 关 : 6); ++j) {
            const int 位 = static_cast<int>(rng() % (音 ? 25 : 48));
            播 |= uint64_t{1} << 位;
            if (rng() % 5) 答 |= uint64_t{1} << 位;
        }
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, 起 + 十年 / 条数 * i);
        sqlite3_bind_text(s, 2, 音 ? "pitch" : "rhythm", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 3, 关);
        sqlite3_bind_text(s, 4, 音 ? "钢琴" : "", -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 5, static_cast<int64_t>(播));
        sqlite3_bind_int64(s, 6, static_cast<int64_t>(答));
        sqlite3_bind_int(s, 7, 播 == 答);
        sqlite3_bind_int(s, 8, static_cast<int>(rng() % 3));
        sqlite3_bind_int(s, 9, 800 + static_cast<int>(rng() % 6000));
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    sqlite3_finalize(s);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);  // the last connection checkpoints the write-ahead log into the file
    return ok;
}

// The writer's catch-up events, as they come, with the time each came.
struct 观察 {
    std::mutex m;
    std::condition_variable 变;
    int 批 = 0;
    bool 完 = false;
    Clock::time_point 完时;
    void 装上() {
        作答记录::单例().设观察([this](作答记录::整理事件 e) {
            std::lock_guard g(m);
            if (e == 作答记录::整理事件::一批) ++批;
            if (e == 作答记录::整理事件::完成) 完 = true, 完时 = Clock::now();
            变.notify_all();
        });
    }
    template <class P>
    bool 等(P 好了) {
        std::unique_lock g(m);
        return 变.wait_for(g, std::chrono::minutes(30), 好了);
    }
};

struct 游戏 {
    std::unique_ptr<eng::Engine> e;
    explicit 游戏(const fs::path& 目录) {
        eng::EngineConfig c;
        c.assetRoots = {TINGLI_BENCH_ASSETS};
        c.platform = std::make_unique<eng::HeadlessPlatform>();
        c.dataDir = 目录;
        c.quietLog = true;
        c.seed = 3;
        e = std::make_unique<eng::Engine>(std::move(c));
        注册应用组件(e->registry());
        if (!e->loadSceneNow("开始")) throw std::runtime_error("the start scene does not load");
        while (!UI::单例().获取面板<面板>("UI/首页/首页"))
            e->frame();
        eng::buildDrawList(e->world());
    }
    ~游戏() {
        单例重置::全部重置();
        e.reset();
    }
    std::string 弱项范围() {
        auto* home = UI::单例().获取面板<面板>("UI/首页/首页");
        eng::queueClick(*e, *home->UI对象.at("弱项分析").对象);
        e->frame();
        面板* p = nullptr;
        while (!(p = UI::单例().获取面板<面板>("UI/弱项分析/弱项分析")))
            e->frame();
        e->frame();
        return p->UI对象.at("范围文本").对象->getComponent<eng::Text>()->text;
    }
};

void 新数据(const fs::path& 目录, const fs::path* 旧) {
    std::error_code ec;
    fs::remove_all(目录, ec);
    fs::create_directories(目录);
    if (旧) fs::copy_file(*旧, 目录 / 作答库::文件名);
}

// How far the catch-up has come in the file (the next answer to count); -1 once it is done.
int64_t 到了(const fs::path& 文件) {
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(文件.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT next_id FROM catch_up", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

int 跑(const fs::path& 目录, long 条数) {
    const fs::path 旧 = 目录 / "v1.sqlite3";
    auto t0 = Clock::now();
    if (!填旧日志(旧, 条数)) return 1;
    单例重置::全部重置();
    std::printf("filled a version 1 log with %ld answers in %.1f s (%.1f MB)\n", 条数,
                ms(Clock::now() - t0) / 1000, static_cast<double>(fs::file_size(旧)) / 1e6);
    const fs::path 数据 = 目录 / "data";

    新数据(数据, nullptr);
    t0 = Clock::now();
    { 游戏 g(数据); }
    std::printf("empty data folder: start to the first frame (home screen drawn) %.1f ms\n",
                ms(Clock::now() - t0));

    // 1 and 2: the first frame, then the figures.
    {
        新数据(数据, &旧);
        观察 看;
        看.装上();
        t0 = Clock::now();
        游戏 g(数据);
        const double 首帧 = ms(Clock::now() - t0);
        std::printf("version 1 log: start to the first frame %.1f ms\n", 首帧);
        看.等([&] { return 看.完; });
        std::printf("version 1 log: start to the figures there (catch-up done) %.1f s\n",
                    ms(看.完时 - t0) / 1000);
        std::printf("  the weak-spots screen then says: %s\n", g.弱项范围().c_str());
    }

    // 3: a quit part way.
    {
        新数据(数据, &旧);
        观察 看;
        看.装上();
        游戏 g(数据);
        看.等([&] { return 看.批 >= 10; });
        auto t1 = Clock::now();
        作答记录::单例().关闭();
        const double 退 = ms(Clock::now() - t1);
        std::printf(
            "quit after 10 batches: the writer stopped in %.1f ms; the catch-up had reached "
            "answer %lld of %ld and goes on at the next start\n",
            退, static_cast<long long>(到了(数据 / 作答库::文件名)), 条数);
    }
    return 0;
}

struct 临时目录 {
    fs::path 路径;
    ~临时目录() {
        std::error_code ec;
        fs::remove_all(路径, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    long 条数 = argc > 1 ? std::atol(argv[1]) : 1000000;
    临时目录 目录{fs::temp_directory_path() / ("tingli-catchupbench-" + std::to_string(getpid()))};
    fs::create_directories(目录.路径);
    try {
        return 跑(目录.路径, 条数);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_answer_log_catch_up_bench: %s\n", e.what());
        return 1;
    }
}
