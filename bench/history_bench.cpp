// The history screen with 10,000 runs in the save file, against the home screen: the time from
// an empty engine to the home screen drawn (start scene, save file read), the time from the
// home button to the history's rows and plot drawn, and the memory the open history adds.
//   build-rel/bin/bench_history_bench
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/click.h"
#include "engine/loop/engine.h"
#include "engine/ui/draw_list.h"
#include "frame/普通单例.h"
#include "program/注册组件.h"
#include "records/存档.h"
#include "ui/UI.h"
#include "ui/行列表.h"

namespace {

constexpr int kRuns = 10000;
constexpr const char* kHome = "UI/首页/首页";
constexpr const char* kHistory = "UI/历史成绩/历史成绩";

// A data folder holding a save file of kRuns runs a minute apart, written as the game writes it.
struct 存档目录 {
    std::filesystem::path 目录;
    存档目录() {
        目录 = std::filesystem::temp_directory_path() /
               ("tingli-historybench-" + std::to_string(getpid()));
        std::filesystem::create_directories(目录);
        玩家 p;
        for (int i = 0; i < kRuns; ++i) {
            std::time_t s = 1740787200 + static_cast<std::time_t>(i) * 60;
            std::tm t{};
            gmtime_r(&s, &t);
            闯关& r = p.开始新闯关(t);
            r.音感测试最高成绩 = (i * 7) % 11;
            r.节奏感测试最高成绩 = (i * 3 + i / 100) % 11;
        }
        if (!写入存档文件(p, 存档::路径(目录.string())).ok) std::abort();
    }
    ~存档目录() {
        std::error_code ec;
        std::filesystem::remove_all(目录, ec);
    }
};

const 存档目录& 存档s() {
    static 存档目录 d;
    return d;
}

struct 游戏 {
    std::unique_ptr<eng::Engine> e;
    游戏() {
        eng::EngineConfig c;
        c.platform = std::make_unique<eng::HeadlessPlatform>();
        c.assetRoots = {TINGLI_BENCH_ASSETS};
        c.dataDir = 存档s().目录;
        c.quietLog = true;
        e = std::make_unique<eng::Engine>(std::move(c));
        注册应用组件(e->registry());
        if (!e->loadSceneNow("开始")) std::abort();
        while (!UI::单例().获取面板<面板>(kHome))
            e->frame();
        benchmark::DoNotOptimize(eng::buildDrawList(e->world()));
    }
    ~游戏() {
        单例重置::全部重置();
        e.reset();
    }
    // Clicks the home screen's history button and runs frames until every row in view is there.
    void 打开历史() {
        面板* 首页 = UI::单例().获取面板<面板>(kHome);
        eng::queueClick(*e, *首页->UI对象.at("历史成绩").对象);
        for (;;) {
            e->frame();
            auto* p = UI::单例().获取面板<面板>(kHistory);
            auto* 列表 = p ? p->UI对象.at("成绩列表").对象->getComponent<行列表>() : nullptr;
            if (!列表) continue;
            行范围 见 = 列表->看见的行();
            if (见.个数() > 1 && 列表->行(见.首) && 列表->行(见.尾)) break;
        }
        benchmark::DoNotOptimize(eng::buildDrawList(e->world()));
    }
    size_t 行对象() const {
        return UI::单例().获取面板<面板>(kHistory)->UI对象.at("成绩列表").对象->childCount();
    }
};

size_t 堆() {
    return mallinfo2().uordblks;
}

// An empty engine to the home screen drawn: the start scene, the save file of 10,000 runs read.
void BM_StartToHome(benchmark::State& state) {
    存档s();
    for (auto _ : state) {
        auto g = std::make_unique<游戏>();
        state.PauseTiming();  // the engine's tear-down is not part of the start
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToHome)->Unit(benchmark::kMillisecond);

// The home button to the history's rows in view and its plot drawn, in a fresh engine each time;
// also the heap the open screen holds (bytes in use once it is drawn less those before the
// click, the most of all iterations) and the row objects it made.
void BM_OpenHistory(benchmark::State& state) {
    存档s();
    size_t 最多 = 0, 行 = 0;
    for (auto _ : state) {
        state.PauseTiming();  // a fresh engine each time: the screen's template is read anew
        auto g = std::make_unique<游戏>();
        size_t 前 = 堆();
        state.ResumeTiming();
        g->打开历史();
        state.PauseTiming();
        最多 = std::max(最多, 堆() > 前 ? 堆() - 前 : 0);
        行 = g->行对象();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["heap_added_MB"] = static_cast<double>(最多) / (1024.0 * 1024.0);
    state.counters["row_objects"] = static_cast<double>(行);
}
BENCHMARK(BM_OpenHistory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
