// 作答记录: the game's answer log. A screen hands each judged answer to 记下, which only queues it;
// a thread of its own writes it to the log (作答库) in one transaction, so writing never holds up a
// frame. Faults (a corrupt, locked, read-only or full log) are said once in a line and reported
// to the save notice; a corrupt log is moved aside and a new one started; play goes on.
// An older log's derived tables are made on the same thread in batches between answers, so
// neither the first frame nor quitting waits for them; a quit mid-way goes on at the next start.
// Opened by the start-up only once the data folder is held (no other copy writes there).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "frame/普通单例.h"
#include "services/作答.h"
#include "services/作答库.h"

// Milliseconds from `播完时刻` (engine time; negative: the playback never ended) to now.
std::optional<int> 作答用时(double 播完时刻);

class 作答记录 : public 普通单例<作答记录> {
    friend class 普通单例<作答记录>;

  public:
    using 行输出 = std::function<void(const std::string&)>;  // called from the writer's thread

    // Starts the writer on "answers.sqlite3" in `文件夹`; returns at once (the log is opened on
    // the writer's thread). Lines about faults go to `输出`.
    void 打开(const std::filesystem::path& 文件夹, 行输出 输出);
    // Writes what is queued, then stops the writer; a catch-up of the derived tables stops after
    // its batch and goes on at the next opening. Opening again starts a new one.
    void 关闭();
    bool 已打开() const { return 线程_.joinable(); }
    std::filesystem::path 路径() const { return 路径_; }

    // Queues one answer; returns at once. Nothing happens when the log is not open.
    void 记下(作答 a);
    // Waits up to `秒` (wall clock) until the log was opened once and everything queued has been
    // written or has failed.
    bool 等写完(double 秒);

    // How many catch-ups of the derived tables (see 作答库::整理中) the writer has ended, done or
    // given up on a fault: a screen that showed "正在整理作答记录…" reads again when it changes.
    uint64_t 整理结束次数() const { return 整理结束次数_.load(); }
    // What the writer's thread is at, for tests and benchmarks; told on that thread, so an
    // observer that waits holds the writer there.
    enum class 整理事件 { 开始, 一批, 完成, 停下 };
    void 设观察(std::function<void(整理事件)> 看) { 观察_ = std::move(看); }

    // The outcome to show since the last call: failed (with a short reason for the player) or,
    // after a failure, working again. None when nothing changed.
    struct 状态 {
        bool 成功 = false;
        std::string 说明;
    };
    std::optional<状态> 取状态();

    // Answers written and answers lost (not written) since opening.
    int64_t 已写() const;
    int64_t 丢失() const;

    // Now as the log's days count it (an answer's time, a period's start): Unix time in ms from
    // the system clock, or from `时钟` when set (tests).
    int64_t 现在毫秒() const;
    void 设时钟(std::function<int64_t()> 时钟) { 时钟_ = std::move(时钟); }

    ~作答记录();

  private:
    作答记录() = default;
    void 运行();
    bool 确保打开(作答库& 库);
    void 移开损坏(作答库& 库, const std::string& 原因);
    // A log, or a companion of it, that is a folder, device, pipe or link: moved aside by its
    // name; false when it could not be.
    bool 移开非文件(const std::string& 说明);
    // False (and said) when the open log's file is no longer the one its path names: deleted
    // with or without the data folder, or replaced; the log is then closed to be opened afresh.
    bool 还在(作答库& 库);
    void 失败(作答库::故障 类, const std::string& 行);
    void 恢复();

    std::filesystem::path 路径_;
    行输出 输出_;
    mutable std::mutex 锁_;
    std::condition_variable 有活_, 写完_;
    std::deque<作答> 队列_;
    bool 停_ = false;
    bool 开过_ = false;  // the writer has tried to open the log once
    bool 写着_ = false;  // the writer holds an answer it took from the queue
    bool 失败中_ = false;
    bool 已报失败_ = false, 报了这次_ = false;
    std::chrono::steady_clock::time_point 上次报失败_;
    std::optional<状态> 待报_;
    int64_t 已写_ = 0, 丢失_ = 0;
    // The writer thread's own: the file it has open, and whether a non-file was dealt with.
    dev_t 设备_ = 0;
    ino_t 号_ = 0;
    bool 非文件报过_ = false;
    std::thread 线程_;
    std::function<int64_t()> 时钟_;
    std::atomic<uint64_t> 整理结束次数_{0};
    std::function<void(整理事件)> 观察_;
};
