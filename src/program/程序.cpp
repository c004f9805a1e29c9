// The program's run (see 程序.h).
#include "program/程序.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include <fmt/format.h>

#include "ads/Ads.h"
#include "engine/loop/engine.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/folder_lock.h"
#include "program/信号.h"
#include "program/注册组件.h"
#include "program/脚本.h"
#include "services/作答记录.h"
#include "services/语言.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// In the data folder, held by the running copy (see folder_lock.h).
constexpr const char* 锁文件名 = "tingli.lock";

// Static initialisation: the earliest moment the program itself sees (after loading).
const auto 起点 = std::chrono::steady_clock::now();

// VmRSS and VmHWM of /proc/self/status in kB, read in one pass (-1 when missing). The kernel
// updates the peak lazily, so it can trail the current figure by a few pages.
struct 内存 {
    long 常驻 = -1, 峰值 = -1;
};
内存 读内存() {
    内存 m;
    std::ifstream in("/proc/self/status");
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("VmRSS:", 0) == 0) m.常驻 = std::atol(l.c_str() + 6);
        if (l.rfind("VmHWM:", 0) == 0) m.峰值 = std::atol(l.c_str() + 6);
    }
    return m;
}

// For --report-startup, after the first frame has been presented. The wall clock lets a caller
// that noted the time before starting the process count loading too.
void 报告启动() {
    using namespace std::chrono;
    double ms = duration<double, std::milli>(steady_clock::now() - 起点).count();
    long long wall = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    内存 m = 读内存();
    std::printf(
        "startup: first frame presented after %.1f ms (since static initialisation); "
        "VmRSS %ld kB, VmHWM %ld kB; wall clock %lld ns\n",
        ms, m.常驻, m.峰值, wall);
    std::fflush(stdout);
}

// A script is a small text file: anything else (a device, a pipe, a folder, a huge file) is
// refused rather than read without end.
std::vector<std::string> 读脚本(const std::string& file, std::string& 原因) {
    constexpr std::uintmax_t kLargest = 1 << 20;
    std::vector<std::string> lines;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        原因 = "it is not a file";
        return lines;
    }
    if (std::filesystem::file_size(file, ec) > kLargest) {
        原因 = "it is larger than 1 MiB";
        return lines;
    }
    std::ifstream in(file);
    if (!in) {
        原因 = "it cannot be opened";
        return lines;
    }
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

}  // namespace

数据文件夹占用 占用数据文件夹(const std::filesystem::path& 文件夹) {
    数据文件夹占用 占用;
    if (文件夹.empty() || !eng::DataFolder(文件夹).ensureExists()) return 占用;  // said later
    占用.文件夹 = 文件夹.string();
    占用.锁 = eng::FolderLock::acquire(文件夹 / 锁文件名);
    const eng::FolderLock& 锁 = *占用.锁;
    if (!锁.replaced().empty()) std::fprintf(stderr, "tingli: %s\n", 锁.replaced().c_str());
    if (锁.state() == eng::FolderLock::State::Busy) {
        占用.格式 = 锁.holder() > 0
                        ? N_("another copy of the game (process {1}) is already running on the "
                             "data folder {0}; only one copy may use a data folder at a time")
                        : N_("another copy of the game is already running on the data folder {0}; "
                             "only one copy may use a data folder at a time");
        占用.进程 = 锁.holder();
        占用.拒绝 = fmt::format(fmt::runtime(占用.格式), 占用.文件夹, 占用.进程);
    } else if (锁.state() == eng::FolderLock::State::Held) {
        // No other copy writes here now: temporaries left by a killed write are stale.
        // The files the game writes there: the save file and the preferences.
        auto 清掉 = eng::removeStaleTemporaries(文件夹, {"cd.txt", "prefs.json"});
        if (!清掉.empty())
            std::fprintf(stderr, "tingli: removed %zu stale temporary file(s) from %s\n",
                         清掉.size(), 文件夹.string().c_str());
    } else {
        std::fprintf(stderr, "tingli: %s; going on without it\n", 锁.error().c_str());
    }
    return 占用;
}

void 再占用数据文件夹(数据文件夹占用& 占用, const std::filesystem::path& 文件夹) {
    std::error_code ec;
    if (占用.文件夹.empty() || !std::filesystem::equivalent(文件夹, 占用.文件夹, ec)) return;
    const std::filesystem::path 锁文件 = 文件夹 / 锁文件名;
    eng::FolderLock 锁 = eng::FolderLock::acquire(锁文件);
    switch (锁.state()) {
        case eng::FolderLock::State::Held:
            std::fprintf(stderr, "tingli: took the lock %s again\n", 锁文件.c_str());
            占用.锁 = std::move(锁);  // the old one, on the file that went, is let go
            break;
        case eng::FolderLock::State::Busy:
            std::fprintf(stderr,
                         "tingli: the data folder %s was made again and another copy of the game "
                         "(process %ld) holds it now\n",
                         文件夹.c_str(), 锁.holder());
            break;
        case eng::FolderLock::State::Failed:
            std::fprintf(stderr, "tingli: %s; going on without it\n", 锁.error().c_str());
            break;
    }
}

int 运行程序(const 命令行选项& 选项, 程序后端 后端, const std::string& 默认资源目录) {
    std::vector<std::string> 脚本行;
    if (!选项.script.empty()) {
        std::string 原因;
        脚本行 = 读脚本(选项.script, 原因);
        if (!原因.empty()) {
            std::fprintf(stderr, "tingli: cannot read the script %s: %s\n", 选项.script.c_str(),
                         原因.c_str());
            return 2;
        }
    }

    eng::EngineConfig c;
    c.assetRoots = {选项.assets.empty() ? 默认资源目录 : 选项.assets};
    c.dataDir = eng::DataFolder::resolve(选项.dataDir);
    if (c.dataDir.empty())
        std::fprintf(stderr,
                     "tingli: no home folder (HOME is not set and the user has no entry in the "
                     "password database); progress and preferences are not saved\n");

    c.clock = std::move(后端.时钟);
    c.platform = std::move(后端.平台);
    eng::Mixer* 混音器 = 后端.混音器.get();
    c.audio = std::move(后端.混音器);
    c.seed = 选项.seed ? *选项.seed : std::random_device{}();
    // On the heap: in a browser it outlives this call (see below).
    auto 引擎 = std::make_unique<eng::Engine>(std::move(c));
    eng::Engine& engine = *引擎;
    if (后端.接上) 后端.接上(engine);
    注册应用组件(engine.registry());
    选用语言();

    // What the game cannot run without: one line, in a window a message box too, status 1.
    auto 不能运行 = [&](const std::string& 原因) {
        std::fprintf(stderr, "tingli: %s\n", 原因.c_str());
        if (后端.报错框) 后端.报错框(tr("听力训练：无法启动"), 原因);
        return 1;
    };
    if (!engine.loadSceneNow("开始"))
        return 不能运行("cannot load the start scene from " +
                        engine.assets().roots().front().string());

    脚本执行* 脚本 = nullptr;
    if (!脚本行.empty()) {
        auto* obj = engine.world().create("脚本");
        obj->setKeepAcrossLoads(true);
        脚本 = obj->addComponent<脚本执行>();
        auto 截图 = 后端.截图;
        脚本->开始(std::move(脚本行),
                   [&engine, 截图](const std::string& f) { return 截图 && 截图(engine, f); });
    }

    // Headless runs stop by themselves: after --frames, when the script is done, or after one
    // virtual second when neither is given.
    long 上限 = 选项.frames ? *选项.frames : -1;
    if (后端.无窗口 && 上限 < 0 && !脚本) 上限 = 60;
    long 帧数 = 0;
#ifdef __EMSCRIPTEN__
    // In a browser the page runs the frames, one per animation frame, for as long as the page
    // lives: the engine is handed to it, and this call does not return (nor do destructors run).
    emscripten_set_main_loop_arg([](void* e) { static_cast<eng::Engine*>(e)->frame(); },
                                 引擎.release(), 0, 1);
#endif
    while (!engine.platform().quitRequested() && !收到的结束信号() && engine.failure().empty() &&
           (上限 < 0 || 帧数 < 上限)) {
        engine.frame();
        ++帧数;
        if (帧数 == 1 && 选项.reportStartup) 报告启动();
        if (后端.无窗口 && 脚本 && 脚本->完成()) break;
    }
    // No frame follows: the advertising SDK delivers what it has sent and a reward it paid for
    // is paid out now, rather than dropped with the engine.
    Ads::退出前结清();
    // What the answer log still has queued is written before the program ends.
    if (作答记录::已创建()) 作答记录::单例().关闭();
    if (!engine.failure().empty()) return 不能运行(engine.failure());

    if (混音器 && !选项.audioOut.empty()) {
        std::string err;
        if (!混音器->writeCapture(选项.audioOut, 5.0, &err)) {
            std::fprintf(stderr, "tingli: --audio-out: %s\n", err.c_str());
            return 1;
        }
    }
    int 错误 = 脚本 ? 脚本->错误数() : 0;
    const char* 脚本结果 = "";
    if (脚本)
        脚本结果 = !脚本->完成() ? ", script stopped before its end"
                   : 错误        ? ", script with errors"
                                 : ", script done";
    if (int 信号 = 收到的结束信号())
        std::fprintf(stderr, "tingli: ending on signal %d (%s)\n", 信号, strsignal(信号));
    std::printf("tingli: ran %ld frames (%.2f s of %s time)%s from the start scene%s\n", 帧数,
                engine.time(), 后端.无窗口 ? "virtual" : "real",
                后端.无窗口 ? " headless" : " in a window", 脚本结果);
    std::fflush(stdout);  // a leak report at exit ends the process without flushing
    return 错误 ? 3 : 0;
}
