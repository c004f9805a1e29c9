// Row list cost on a 100,000-row list in an 800-high scroll view (rows of 100): a frame that
// scrolls a little (at most one row re-bound), a frame that jumps anywhere (every row re-bound),
// and a frame that does not scroll (the window check alone).
//   build-rel/bin/bench_row_list_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/engine.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "frame/普通单例.h"
#include "ui/行列表.h"

namespace {

constexpr int kRows = 100000;
// The last offset that still fills the 800-high view: 100,000 x 100 - 800 = 9,999,200. That is
// below 2^24, so a float holds every whole offset used here exactly and adding 7 loses nothing.
constexpr float kMaxScroll = kRows * 100.0f - 800;

// Built once per benchmark function call, before its timed loop. The row callback captures this,
// so the object must stay where it was built.
struct 长列表 {
    std::filesystem::path 目录;
    std::unique_ptr<eng::Engine> e;
    eng::GameObject* 内容 = nullptr;
    int64_t 设置次数 = 0;

    长列表() {
        目录 = std::filesystem::temp_directory_path() /
               ("tingli-rowbench-" + std::to_string(getpid()));
        std::filesystem::create_directories(目录 / "UI");
        // The temporary stream closes at the end of this statement, so the template is complete on
        // disk before the engine looks it up as "UI/行" under its asset root.
        std::ofstream(目录 / "UI/行.json") << R"({
          "name": "行", "rect": {"size": [0, 100]}, "components": [{"type": "Image"}],
          "children": [
            {"name": "标题", "rect": {"fill": true}, "components": [{"type": "Text"}]},
            {"name": "按钮", "rect": {"anchor": [1, 0.5], "size": [120, 80]},
             "components": [{"type": "Image"}, {"type": "Button"}]}]})";
        eng::EngineConfig c;
        c.platform = std::make_unique<eng::HeadlessPlatform>();
        c.assetRoots = {目录};
        c.quietLog = true;
        e = std::make_unique<eng::Engine>(std::move(c));
        auto& w = e->world();
        auto* 画布 = w.create("画布");
        画布->addComponent<eng::Canvas>();
        auto* 视口 = w.create("视口", 画布);
        视口->rect().sizeDelta = {800, 800};
        视口->addComponent<eng::ScrollRect>();
        内容 = w.create("Content", 视口);
        auto& r = 内容->rect();
        // Anchored to the parent's top edge with the pivot on top, so an anchored y of 0 is the
        // top of the list and the benchmarks scroll by raising y.
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.sizeDelta = {0, 0};
        auto* 列表 =
            内容->addComponent<行列表>("UI/行", 行列表::设置回调([this](列表行& 行, int i) {
                                           ++设置次数;
                                           行.文本("标题")->text = std::to_string(i);
                                           行.点击("按钮", eng::Callback<>([] {}));
                                       }));
        列表->设置行数(kRows);
        // The first frames run here, so the setups they cause come before each benchmark reads its
        // starting count.
        e->runFrames(3);
    }
    ~长列表() {
        // The order matters: singletons are reset while the engine still exists, and the engine
        // goes before its asset folder is deleted. Left to member destruction, it would outlive
        // the folder.
        单例重置::全部重置();
        e.reset();
        std::error_code ec;
        std::filesystem::remove_all(目录, ec);
    }
    float& 已滚() { return 内容->rect().anchoredPosition.y; }
    // Call after the timed loop, with the setup count read before it. One setup per newly shown
    // row would give about 0.07 per frame at 7 units a frame.
    void 报告(benchmark::State& state, int64_t 起) {
        state.counters["setups_per_frame"] = benchmark::Counter(
            static_cast<double>(设置次数 - 起) / static_cast<double>(state.iterations()));
        state.counters["row_objects"] = static_cast<double>(内容->childCount());
    }
};

void BM_FrameScrollingSlowly(benchmark::State& state) {
    长列表 l;
    int64_t 起 = l.设置次数;
    for (auto _ : state) {
        l.已滚() += 7;  // a fourteenth of a row per frame
        // Going back to the top is a jump, but it comes only after about 1.43 million frames.
        if (l.已滚() > kMaxScroll) l.已滚() = 0;
        l.e->frame();
    }
    l.报告(state, 起);
}
BENCHMARK(BM_FrameScrollingSlowly);

void BM_FrameJumping(benchmark::State& state) {
    长列表 l;
    int64_t 起 = l.设置次数;
    uint32_t x = 12345;
    for (auto _ : state) {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed repeats the same jumps in each
        // run. The first x is 87,628,868, which gives offset 7,635,268, inside row 76,352 counted
        // from 0.
        x = x * 1664525u + 1013904223u;
        l.已滚() = static_cast<float>(x % static_cast<uint32_t>(kMaxScroll));
        l.e->frame();
    }
    l.报告(state, 起);
}
BENCHMARK(BM_FrameJumping);

void BM_FrameStill(benchmark::State& state) {
    长列表 l;
    int64_t 起 = l.设置次数;
    for (auto _ : state)
        l.e->frame();
    l.报告(state, 起);
}
BENCHMARK(BM_FrameStill);

// The same slow scroll with the layout pass and draw list a renderer would add.
void BM_FrameScrollingSlowlyWithDrawList(benchmark::State& state) {
    长列表 l;
    int64_t 起 = l.设置次数;
    for (auto _ : state) {
        l.已滚() += 7;
        if (l.已滚() > kMaxScroll) l.已滚() = 0;
        l.e->frame();
        // Keeps the compiler from dropping the otherwise unused draw list.
        benchmark::DoNotOptimize(eng::buildDrawList(l.e->world()));
    }
    l.报告(state, 起);
}
BENCHMARK(BM_FrameScrollingSlowlyWithDrawList);

}  // namespace

BENCHMARK_MAIN();
