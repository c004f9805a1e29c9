// The save file codec: reading and writing a player record of 10 to 100,000 runs, and the peak
// heap use of one read, counted by this program's operator new and delete.
//   build/bin/bench_save_bench                           (Release build)
//   build/bin/bench_save_bench --write-sample N FILE     writes the N-run record used here
// Counters: file_bytes (the stream), record_bytes (heap the record holds after the read),
// read_peak_bytes (most heap in use during the read, beyond what was in use before it) and
// peak_ratio = (read_peak_bytes - record_bytes) / file_bytes.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/storage/atomic_file.h"
#include "records/存档格式.h"

namespace {

// Counting is on only around the one read measured for memory, so the timed loops run with the
// plain allocator. Nothing allocated before a measurement is freed during it (the read keeps its
// input), so the live count stays exact for that window.
bool gCounting = false;
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};

void* counted(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    if (!gCounting) return p;
    int64_t live =
        gLive.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed) +
        static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = gPeak.load(std::memory_order_relaxed);
    while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
    return p;
}

void uncounted(void* p) {
    if (!p) return;
    if (gCounting)
        gLive.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

void* operator new(size_t n) {
    return counted(n);
}
void* operator new[](size_t n) {
    return counted(n);
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, size_t) noexcept {
    uncounted(p);
}

namespace {

// A record as the game leaves it after `runs` challenge runs, one a minute: each key is its
// run's 创建时间, the last run is the current one.
玩家 record(int runs) {
    玩家 p;
    for (int i = 0; i < runs; ++i) {
        int day = i / 1440, minute = i % 1440;
        char key[64];
        std::snprintf(key, sizeof key, "%d%02d%02d-%02d:%02d", 2024 + day / 336, 1 + day / 28 % 12,
                      1 + day % 28, minute / 60, minute % 60);
        p.闯关字典.添加(key, 闯关(key, i % 11, (i * 7) % 11));
        p.当前闯关索引 = key;
    }
    for (int level = 4; level <= 10; ++level) {
        p.音感关卡.设置(level, true);
        p.节奏感关卡.设置(level, level % 2 == 0);
    }
    return p;
}

const std::vector<uint8_t>& sample(int runs) {
    static std::vector<std::pair<int, std::vector<uint8_t>>> made;
    for (auto& [n, b] : made)
        if (n == runs) return b;
    made.emplace_back(runs, 写成字节(record(runs)));
    return made.back().second;
}

void BM_Read(benchmark::State& state) {
    const auto& bytes = sample(static_cast<int>(state.range(0)));
    // One read measured for memory before the timed ones.
    gLive.store(0);
    gPeak.store(0);
    gCounting = true;
    int64_t record = 0;
    {
        auto r = 读成玩家(bytes);
        record = gLive.load();
        gCounting = false;
        if (!r) {
            state.SkipWithError(r.error().text().c_str());
            return;
        }
    }
    int64_t peak = gPeak.load();
    for (auto _ : state) {
        auto r = 读成玩家(bytes);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["record_bytes"] = static_cast<double>(record);
    state.counters["read_peak_bytes"] = static_cast<double>(peak);
    state.counters["peak_ratio"] =
        static_cast<double>(peak - record) / static_cast<double>(bytes.size());
}

void BM_Write(benchmark::State& state) {
    玩家 p = record(static_cast<int>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        auto b = 写成字节(p);
        size = b.size();
        benchmark::DoNotOptimize(b);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
    state.counters["file_bytes"] = static_cast<double>(size);
}

BENCHMARK(BM_Read)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--write-sample") {
        char* end = nullptr;
        long runs = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || runs < 0 || runs > 10000000) {
            std::fprintf(stderr, "bench_save_bench: the run count must be 0 to 10,000,000\n");
            return 2;
        }
        auto r = eng::writeFileAtomic(argv[3], sample(static_cast<int>(runs)));
        if (!r.ok) std::fprintf(stderr, "bench_save_bench: %s\n", r.error.c_str());
        return r.ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
