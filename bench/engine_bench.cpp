// Engine overhead: an idle frame of a large scene, cloning a large template, resuming a routine.
//   build/bin/bench_engine_bench   (Release build: ./run --build-only, then cmake --build build
//   --target bench_engine_bench)
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/assets/template_reader.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace {

// Times three engine costs with Google Benchmark, each in an engine of its own built on the
// headless platform with quiet logging. Scene, template or routine is prepared once before the
// timed loop, so the loop measures just the repeated step. Two benchmarks go through the engine's
// frame or its assets, while the routine one drives the scheduler directly.
std::unique_ptr<eng::Engine> makeEngine() {
    eng::EngineConfig c;
    c.platform = std::make_unique<eng::HeadlessPlatform>();
    c.quietLog = true;
    return std::make_unique<eng::Engine>(std::move(c));
}

// 2,000 nodes under a canvas, 500 of them with a UI control, in a tree of depth 4.
void buildScene(eng::World& w) {
    auto* canvas = w.create("canvas");
    canvas->addComponent<eng::Canvas>();
    int made = 1, controls = 0;
    std::vector<eng::GameObject*> level{canvas};
    while (made < 2000) {
        std::vector<eng::GameObject*> next;
        for (auto* p : level) {
            // The count starts at 1 for the canvas and is checked per child, so the last level
            // stops partway: 1 + 12 + 144 + 1728 = 1885 nodes, then 115 more make 2000.
            for (int i = 0; i < 12 && made < 2000; ++i, ++made) {
                auto* o = w.create("n" + std::to_string(made), p);
                if (made % 4 == 0 && controls < 500) {
                    ++controls;
                    // Controls rotate by their running number: 1 gives an Image, 2 a Text, 3 a
                    // Button, then again from Image.
                    if (controls % 3 == 0)
                        o->addComponent<eng::Button>();
                    else if (controls % 3 == 1)
                        o->addComponent<eng::Image>();
                    else
                        o->addComponent<eng::Text>()->text = "x";
                }
                next.push_back(o);
            }
        }
        level = std::move(next);
    }
}

void BM_IdleFrame(benchmark::State& state) {
    auto e = makeEngine();
    buildScene(e->world());
    e->runFrames(3);  // starts done
    for (auto _ : state)
        e->frame();
}
BENCHMARK(BM_IdleFrame);

void BM_CloneTemplate300(benchmark::State& state) {
    auto e = makeEngine();
    nlohmann::json root = {{"name", "root"}, {"children", nlohmann::json::array()}};
    for (int i = 0; i < 30; ++i) {
        nlohmann::json row = {{"name", "row" + std::to_string(i)},
                              {"components", {{{"type", "Image"}}, {{"type", "Button"}}}},
                              {"children", nlohmann::json::array()}};
        for (int j = 0; j < 9; ++j)
            row["children"].push_back({{"name", "c" + std::to_string(j)},
                                       {"components", {{{"type", "Text"}, {"text", "文本"}}}}});
        // push_back copies the row, so its nine children must be added before this.
        root["children"].push_back(row);
    }
    eng::ReadContext ctx{&e->assets(), ""};
    auto proto = eng::readNodeTree(root, e->registry(), ctx);  // 1 + 30 * 10 = 301 nodes
    for (auto _ : state) {
        auto* clone = e->assets().instantiate(*proto, e->world());
        benchmark::DoNotOptimize(clone);
        // Removing the clone is left out of the timing, but has to happen in each iteration, or
        // the world would gain 301 nodes every time.
        state.PauseTiming();
        clone->destroy();
        e->world().flushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneTemplate300);

struct Host : eng::Component {};

// Never finishes, so every tick finds the same routine waiting to be resumed.
eng::Routine spin() {
    for (;;)
        co_await eng::nextFrame();
}

void BM_ResumeRoutine(benchmark::State& state) {
    auto e = makeEngine();
    auto* host = e->world().create("h")->addComponent<Host>();
    e->frame();
    host->startRoutine(spin());
    // Since the loop doesn't run e->frame(), this local copy supplies a new, higher frame number
    // for each tick.
    uint64_t frame = e->frameCount();
    for (auto _ : state)
        e->routines().tick(0, ++frame);
}
BENCHMARK(BM_ResumeRoutine);

}  // namespace

BENCHMARK_MAIN();
