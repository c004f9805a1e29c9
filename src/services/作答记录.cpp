// The answer log's writer thread (see 作答记录.h).
#include "services/作答记录.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <system_error>

#include "engine/loop/engine.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"
#include "services/语言.h"

std::optional<int> 作答用时(double 播完时刻) {
    if (播完时刻 < 0 || !eng::Engine::exists()) return std::nullopt;
    double 秒 = eng::Engine::current().time() - 播完时刻;
    return 秒 < 0 ? 0 : static_cast<int>(std::lround(秒 * 1000));
}

namespace {
// What the notice says under its title, by fault.
const char* 提示说明(作答库::故障 类) {
    switch (类) {
        case 作答库::故障::损坏:
            return N_("记录文件已损坏，已移到一旁并新建");
        case 作答库::故障::占用:
            return N_("记录文件被另一个程序占用");
        case 作答库::故障::只读:
            return N_("记录文件不能写入（只读）");
        case 作答库::故障::写不下:
            return N_("磁盘已满或无法写入");
        case 作答库::故障::不是文件:
            return N_("记录文件不是普通文件，无法写入");
        default:
            return N_("记录文件无法写入");
    }
}
}  // namespace

int64_t 作答记录::现在毫秒() const {
    if (时钟_) return 时钟_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

作答记录::~作答记录() {
    关闭();
}

void 作答记录::打开(const std::filesystem::path& 文件夹, 行输出 输出) {
    关闭();
    路径_ = 作答库::路径于(文件夹);
    输出_ = std::move(输出);
    {
        std::lock_guard g(锁_);
        停_ = 开过_ = 非文件报过_ = false;
        失败中_ = 已报失败_ = 报了这次_ = false;
        待报_.reset();
        已写_ = 丢失_ = 0;
    }
    // No frame waits for the disk: the log is opened, and brought up to date, on its thread.
    线程_ = std::thread([this] { 运行(); });
}

void 作答记录::关闭() {
    if (!线程_.joinable()) return;
    {
        std::lock_guard g(锁_);
        停_ = true;
    }
    有活_.notify_all();
    线程_.join();
}

void 作答记录::记下(作答 a) {
    if (!线程_.joinable()) return;
    {
        std::lock_guard g(锁_);
        队列_.push_back(std::move(a));
    }
    有活_.notify_one();
}

bool 作答记录::等写完(double 秒) {
    std::unique_lock g(锁_);
    return 写完_.wait_for(g, std::chrono::duration<double>(秒),
                          [&] { return (开过_ && 队列_.empty() && !写着_) || !线程_.joinable(); });
}

std::optional<作答记录::状态> 作答记录::取状态() {
    std::lock_guard g(锁_);
    auto s = std::move(待报_);
    待报_.reset();
    return s;
}

int64_t 作答记录::已写() const {
    std::lock_guard g(锁_);
    return 已写_;
}

int64_t 作答记录::丢失() const {
    std::lock_guard g(锁_);
    return 丢失_;
}

void 作答记录::失败(作答库::故障 类, const std::string& 行) {
    std::lock_guard g(锁_);
    if (失败中_) return;  // said once until it works again
    失败中_ = true;
    // A log that keeps failing and working (a disk on the edge of full) is said once a minute.
    auto 现在 = std::chrono::steady_clock::now();
    if (已报失败_ && 现在 - 上次报失败_ < std::chrono::seconds(60)) return;
    已报失败_ = 报了这次_ = true;
    上次报失败_ = 现在;
    待报_ = 状态{false, 提示说明(类)};
    if (输出_ && !行.empty()) 输出_(行);
}

void 作答记录::恢复() {
    std::lock_guard g(锁_);
    if (!失败中_) return;
    失败中_ = false;
    if (!报了这次_) return;
    报了这次_ = false;
    待报_ = 状态{true, N_("作答记录又能写入了")};
    if (输出_) 输出_("answer log " + 路径_.string() + " is written again");
}

void 作答记录::移开损坏(作答库& 库, const std::string& 原因) {
    库.关闭();
    auto 移到 = eng::moveAside(路径_, "corrupt");
    if (移到) {
        // The write-ahead log belongs to the file moved aside; the shared-memory index is rebuilt.
        std::error_code ec;
        std::filesystem::rename(路径_.string() + "-wal", 移到->string() + "-wal", ec);
        std::filesystem::remove(路径_.string() + "-shm", ec);
    }
    std::string 行 = "answer log " + 路径_.string() + " is corrupt (" + 原因 + "); " +
                     (移到 ? "moved it to " + 移到->string() + " and started a new one"
                           : std::string("could not move it aside"));
    {
        std::lock_guard g(锁_);
        待报_ = 状态{false, 提示说明(作答库::故障::损坏)};
        if (输出_) 输出_(行);
    }
}

bool 作答记录::移开非文件(const std::string& 说明) {
    // By name only: what a link points to, what a folder holds, stays as it is.
    std::string 移了;
    bool 都移了 = true;
    for (std::string 后 : {"", "-wal", "-shm", "-journal"}) {
        const std::filesystem::path p = 路径_.string() + 后;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        auto 到 = eng::moveAside(p, "not-a-file");
        if (到)
            移了 += (移了.empty() ? "" : ", ") + 到->string();
        else
            都移了 = false;
    }
    std::string 行 = "answer log " + 路径_.string() + ": " + 说明 + "; " +
                     (都移了 ? "moved it to " + 移了 + " and started a new one"
                             : std::string("it cannot be moved aside; answers are not recorded"));
    std::lock_guard g(锁_);
    if (都移了) 待报_ = 状态{false, N_("记录文件不是普通文件，已移到一旁并新建")};
    if (输出_) 输出_(行);
    return 都移了;
}

namespace {
struct 文件号 {
    dev_t 设备 = 0;
    ino_t 号 = 0;
};
std::optional<文件号> 文件号之于(const std::filesystem::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return std::nullopt;
    return 文件号{st.st_dev, st.st_ino};
}
}  // namespace

bool 作答记录::还在(作答库& 库) {
    if (!库.已打开()) return true;
    auto 现 = 文件号之于(路径_);
    if (现 && 现->设备 == 设备_ && 现->号 == 号_) return true;
    // Deleted (or the folder with it) or replaced: the rest would go into a file no one sees.
    库.关闭();
    std::string 原因;
    bool 重建 = false;
    const bool 夹在 = eng::folderForWrite(路径_.parent_path(), 原因, 重建);
    std::lock_guard g(锁_);
    if (!输出_) return false;
    // In the save's words when this write is the one that made the folder again.
    if (重建)
        输出_("the data folder " + 路径_.parent_path().string() + " had gone; it is made again");
    输出_("answer log " + 路径_.string() + " was " + (现 ? "replaced" : "deleted") +
          " while the game ran" +
          (夹在 ? "; started a new one" : "; the data folder cannot be used: " + 原因));
    return false;
}

bool 作答记录::确保打开(作答库& 库) {
    if (库.已打开()) return true;
    auto r = 库.打开(路径_.string(), false, true);
    if (r.类 == 作答库::故障::损坏) {
        移开损坏(库, r.原因);
        r = 库.打开(路径_.string(), false, true);
    }
    bool 说过 = false;  // the line that it cannot be moved aside says it all
    if (r.类 == 作答库::故障::不是文件 && !非文件报过_) {
        非文件报过_ = true;  // once: what cannot be moved aside is not moved again each answer
        if (移开非文件(作答库::说明(r)))
            r = 库.打开(路径_.string(), false, true);
        else
            说过 = true;
    }
    if (!r) {
        失败(r.类, 说过 ? std::string()
                        : "answer log " + 路径_.string() + " cannot be opened: " + 作答库::说明(r) +
                              "; answers are not recorded");
        return false;
    }
    if (库.不可信行() > 0 && 输出_)
        输出_("answer log " + 路径_.string() + ": " + std::to_string(库.不可信行()) +
              " answers the game cannot have written are left out of its counts");
    if (auto 号 = 文件号之于(路径_)) 设备_ = 号->设备, 号_ = 号->号;
    return true;
}

namespace {
// Answers counted into the derived tables per transaction while catching up: a batch is short
// enough that an answer or a quit never waits long for it.
constexpr int k每批 = 1000;
}  // namespace

void 作答记录::运行() {
    作答库 库;
    auto 看 = [&](整理事件 e) {
        if (观察_) 观察_(e);
    };
    bool 整理着 = false;  // a catch-up is under way on this opening
    auto 整理结束 = [&](整理事件 e) {
        if (!整理着) return;
        整理着 = false;
        ++整理结束次数_;
        看(e);
    };
    auto 开 = [&] {
        const bool 开了 = 确保打开(库);
        if (开了 && 库.整理中() && !整理着) {
            整理着 = true;
            看(整理事件::开始);
        }
        return 开了;
    };
    开();
    {
        std::lock_guard g(锁_);
        开过_ = true;
        写完_.notify_all();
    }
    for (;;) {
        std::optional<作答> a;
        {
            std::unique_lock g(锁_);
            写着_ = false;
            写完_.notify_all();
            有活_.wait(g, [&] { return 停_ || !队列_.empty() || 库.整理中(); });
            if (!队列_.empty()) {
                a = std::move(队列_.front());
                队列_.pop_front();
                写着_ = true;
            } else if (停_) {
                break;  // everything is written; a catch-up goes on at the next opening
            }
        }
        if (!a) {
            // Between answers: one batch of the catch-up.
            还在(库);
            auto r = 库.已打开() ? 库.整理一批(k每批) : 作答库::结果{};
            if (!r) {
                库.关闭();  // opened afresh (and the catch-up resumed) for the next answer
                失败(r.类, "cannot bring the answer log " + 路径_.string() +
                               " up to date: " + 作答库::说明(r) +
                               "; its figures are made at the next answer or start");
            } else if (库.整理中()) {
                看(整理事件::一批);
            } else if (库.不可信行() > 0 && 输出_) {
                输出_("answer log " + 路径_.string() + ": " + std::to_string(库.不可信行()) +
                      " answers the game cannot have written are left out of its counts");
            }
            if (!库.整理中()) 整理结束(r && 库.已打开() ? 整理事件::完成 : 整理事件::停下);
            continue;
        }
        bool 写了 = false;
        还在(库);
        if (开()) {
            auto r = 库.写入(*a);
            if (r.类 == 作答库::故障::损坏) {
                移开损坏(库, r.原因);
                r = 开() ? 库.写入(*a) : r;
            }
            if (r) {
                写了 = true;
                恢复();
            } else {
                // A log that failed is opened afresh for the next answer (a lock may be gone).
                库.关闭();
                失败(r.类, "cannot write to the answer log " + 路径_.string() + ": " +
                               作答库::说明(r) + "; the answer is not recorded");
            }
        }
        if (!库.整理中()) 整理结束(整理事件::停下);
        std::lock_guard g(锁_);
        ++(写了 ? 已写_ : 丢失_);
    }
    整理结束(整理事件::停下);
    std::lock_guard g(锁_);
    写着_ = false;
    写完_.notify_all();
}
