// The answer log at scale and its cost to play:
//   build-rel/bin/bench_answer_log_bench [ANSWERS]        (default 1,000,000)
//   build-rel/bin/bench_answer_log_bench fill DIR ANSWERS (only fills DIR's log, for a look)
// 1. Fills a log with ANSWERS answers of a player over the ten years up to now (weak keys, weak
//    off-beats), so that the last 7 and 30 days hold answers too; written as the game writes them
//    (the same statements), in transactions of 10,000; prints the time and the size of the log
//    (database and write-ahead log).
// 2. The figures of the last 7 days, the last 30 and all time read from the log (median of 5).
//    On that data folder: the time from an empty engine to the home screen drawn, and from the
//    home screen's "弱项分析" to the weak-spots screen drawn with its figures (median of 5).
// 3. The worst and 99th-percentile frame (wall time of one engine frame) over 300 judged pitch
//    levels played headless, with the log written and without it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/click.h"
#include "engine/loop/engine.h"
#include "engine/ui/draw_list.h"
#include "frame/普通单例.h"
#include "pitch/音感测试.h"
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

// A player with weak keys (6, 7 and 18: missed often, mostly for a neighbour) and weak off-beats.
作答 一条(std::mt19937_64& rng, int64_t 时间) {
    std::uniform_real_distribution<double> u(0, 1);
    作答 a;
    a.时间毫秒 = 时间;
    a.模式 = u(rng) < 0.7 ? 作答模式::闯关 : u(rng) < 0.5 ? 作答模式::自由体验 : 作答模式::练习;
    a.关卡 = 1 + static_cast<int>(rng() % 10);
    a.重播 = static_cast<int>(rng() % 3);
    a.复活 = u(rng) < 0.1;
    a.用时毫秒 = 800 + static_cast<int>(rng() % 6000);
    if (rng() % 2) {
        a.测试 = 测试种类::音感;
        a.音色 = "钢琴";
        std::vector<int> 键(25);
        for (int k = 0; k < 25; ++k)
            键[size_t(k)] = k + 1;
        std::shuffle(键.begin(), 键.end(), rng);
        for (int i = 0; i < std::min(a.关卡, 25); ++i) {
            int k = 键[size_t(i)];
            a.播放 |= 琴键位(k);
            bool 弱 = k == 6 || k == 7 || k == 18;
            if (u(rng) < (弱 ? 0.4 : 0.06)) {
                int 错 = std::clamp(k + (u(rng) < 0.5 ? 1 : -1) * (u(rng) < 0.8 ? 1 : 12), 1, 25);
                a.回答 |= 琴键位(错);
            } else {
                a.回答 |= 琴键位(k);
            }
        }
    } else {
        a.测试 = 测试种类::节奏感;
        for (int r = 0; r < 3; ++r)
            for (int b = 1; b <= 16; ++b) {
                if (u(rng) > 0.3) continue;
                a.播放 |= 节拍位(r, b);
                bool 重 = (b - 1) % 4 == 0;
                if (u(rng) > (重 ? 0.05 : 0.25)) a.回答 |= 节拍位(r, b);
            }
        if (u(rng) < 0.1) a.回答 |= 节拍位(1, 1 + static_cast<int>(rng() % 16));
    }
    a.通过 = a.播放 == a.回答;
    return a;
}

uintmax_t 大小(const fs::path& 目录) {
    std::error_code ec;
    uintmax_t n = 0;
    for (const char* 后 : {"", "-wal", "-shm"}) {
        auto s = fs::file_size(目录 / (std::string(作答库::文件名) + 后), ec);
        if (!ec) n += s;
    }
    return n;
}

bool 填(const fs::path& 目录, long 条数) {
    作答库 库;
    if (!库.打开((目录 / 作答库::文件名).string())) return false;
    std::mt19937_64 rng(21);
    // Ten years ending now, as the game's clock reads it (the screens' periods end today).
    const double 十年 = 10.0 * 365 * 86400000;
    const int64_t 起 = 作答记录::单例().现在毫秒() - static_cast<int64_t>(十年);
    const double 间隔 = 十年 / static_cast<double>(条数);
    auto t0 = Clock::now();
    std::vector<作答> 批;
    for (long i = 0; i < 条数; ++i) {
        批.push_back(一条(rng, 起 + static_cast<int64_t>(static_cast<double>(i) * 间隔)));
        if (批.size() == 10000 || i + 1 == 条数) {
            if (!库.批量写入(批)) return false;
            批.clear();
        }
    }
    库.关闭();  // the last connection checkpoints the write-ahead log into the file
    std::printf("filled %ld answers in %.1f s; the log is %.1f MB (%ju bytes)\n", 条数,
                ms(Clock::now() - t0) / 1000, static_cast<double>(大小(目录)) / 1e6, 大小(目录));
    return true;
}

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
    void 点(面板* p, const char* 名) {
        eng::queueClick(*e, *p->UI对象.at(名).对象);
        e->frame();
    }
};

void 开屏(const fs::path& 目录) {
    std::vector<double> 首页, 弱项;
    for (int i = 0; i < 5; ++i) {
        auto t0 = Clock::now();
        auto g = std::make_unique<游戏>(目录);
        首页.push_back(ms(Clock::now() - t0));
        auto* home = UI::单例().获取面板<面板>("UI/首页/首页");
        auto t1 = Clock::now();
        g->点(home, "弱项分析");
        while (!UI::单例().获取面板<面板>("UI/弱项分析/弱项分析"))
            g->e->frame();
        eng::buildDrawList(g->e->world());
        弱项.push_back(ms(Clock::now() - t1));
        g.reset();
    }
    std::sort(首页.begin(), 首页.end());
    std::sort(弱项.begin(), 弱项.end());
    std::printf("empty engine to the home screen drawn: median %.1f ms (max %.1f)\n", 首页[2],
                首页.back());
    std::printf(
        "home screen's 弱项分析 to the weak-spots screen drawn: median %.1f ms (max %.1f)\n",
        弱项[2], 弱项.back());
}

// The figures the screen reads for each period, from the log alone: time and answers counted.
void 读范围(const fs::path& 目录) {
    作答库 库;
    if (!库.打开((目录 / 作答库::文件名).string(), true)) return;
    for (auto [名, r] :
         {std::pair{"7 days", 统计范围::七天}, std::pair{"30 days", 统计范围::三十天},
          std::pair{"all time", 统计范围::全部}}) {
        std::vector<double> 次;
        弱项统计 s;
        for (int i = 0; i < 5; ++i) {
            auto t0 = Clock::now();
            库.统计(范围起始日(r, 作答记录::单例().现在毫秒()), s);
            次.push_back(ms(Clock::now() - t0));
        }
        std::sort(次.begin(), 次.end());
        std::printf("figures of %-8s: median %.2f ms; %lld pitch and %lld rhythm answers\n", 名,
                    次[2], static_cast<long long>(s.作答数(测试种类::音感)),
                    static_cast<long long>(s.作答数(测试种类::节奏感)));
    }
}

// Judged pitch levels in free play, one after another: the worst frames of the whole run.
void 帧(const fs::path& 目录, bool 记录) {
    游戏 g(目录);
    if (!记录) 作答记录::单例().关闭();
    std::vector<double> 帧长;
    auto 跑 = [&](double 秒) {
        double 到 = g.e->time() + 秒;
        while (g.e->time() < 到) {
            auto t0 = Clock::now();
            g.e->frame();
            帧长.push_back(ms(Clock::now() - t0));
        }
    };
    const int 关数 = 300;
    for (int i = 0; i < 关数; ++i) {
        UI::单例().显示面板<音感测试>(
            "UI/音感测试/音感测试", UI层级::中层,
            eng::Callback<音感测试*>([](音感测试* p) { p->初始化(2, 1, 0); }));
        while (!UI::单例().获取面板<音感测试>("UI/音感测试/音感测试"))
            g.e->frame();
        auto* p = UI::单例().获取面板<音感测试>("UI/音感测试/音感测试");
        跑(4.1);
        g.点(p, std::to_string(p->当前关卡音色[0]).c_str());
        g.点(p, "提交");  // judged: an answer for the log
        跑(0.2);
        g.点(p, "提交");  // 确定: the test closes
        跑(0.1);
    }
    作答记录::单例().等写完(30);
    std::sort(帧长.begin(), 帧长.end());
    std::printf(
        "%s: %zu frames over %d judged levels, worst %.2f ms, 99th percentile %.2f ms, "
        "median %.3f ms; %lld answers written\n",
        记录 ? "with the log   " : "without the log", 帧长.size(), 关数, 帧长.back(),
        帧长[帧长.size() * 99 / 100], 帧长[帧长.size() / 2],
        static_cast<long long>(作答记录::单例().已写()));
}

// The scratch folder goes however the run ends (an exception included).
struct 临时目录 {
    fs::path 路径;
    ~临时目录() {
        std::error_code ec;
        fs::remove_all(路径, ec);
    }
};

int 跑全部(const fs::path& 目录, long 条数) {
    bool ok = 填(目录, 条数);
    if (ok) 读范围(目录);
    if (ok) 开屏(目录);
    fs::path 空 = 目录 / "frames";
    for (bool 记录 : {false, true}) {
        std::error_code ec;
        fs::remove_all(空, ec);
        fs::create_directories(空);
        帧(空, 记录);
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "fill") {
        fs::create_directories(argv[2]);
        return 填(argv[2], std::atol(argv[3])) ? 0 : 1;
    }
    long 条数 = argc > 1 ? std::atol(argv[1]) : 1000000;
    临时目录 目录{fs::temp_directory_path() / ("tingli-answerbench-" + std::to_string(getpid()))};
    fs::create_directories(目录.路径);
    try {
        return 跑全部(目录.路径, 条数);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_answer_log_bench: %s\n", e.what());
        return 1;
    }
}
