// tingli-save write on large inputs: the JSON form of N runs parsed, checked, built into the
// record in order, encoded and written atomically; the time must grow in step with N.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/atomic_file.h"
#include "record_json.h"
#include "records/存档.h"

namespace {

// The JSON form of a record with `runs` runs, as tingli-save show prints it.
std::string jsonOf(int runs) {
    玩家 p;
    for (int i = 0; i < 10; ++i)
        p.音感关卡.添加(i + 1, i % 2 == 0);
    for (int i = 0; i < runs; ++i) {
        std::string key = "2024" + std::to_string(100000000 + i);
        p.闯关字典.添加(key, 闯关(key, i % 11, (i * 7) % 11));
    }
    p.当前闯关索引 = "2024" + std::to_string(100000000 + runs - 1);
    return record_json::toJson(p).dump(2, ' ', false);
}

void BM_SaveToolWrite(benchmark::State& state) {
    const int runs = static_cast<int>(state.range(0));
    const std::string text = jsonOf(runs);
    const auto file = std::filesystem::temp_directory_path() /
                      ("tingli-save-tool-bench-" + std::to_string(getpid()) + ".txt");
    for (auto _ : state) {
        std::string why;
        玩家 record = 玩家::空记录();
        if (!record_json::read(text, record, why)) {
            state.SkipWithError(why.c_str());
            break;
        }
        auto r = 写入存档文件(record, file.string());
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
    }
    std::filesystem::remove(file);
    state.counters["json_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["runs_per_s"] = benchmark::Counter(
        static_cast<double>(runs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SaveToolWrite)->Arg(20000)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
