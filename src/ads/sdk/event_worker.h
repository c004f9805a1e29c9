// The simulated SDK's delivery thread. The main thread posts events in numbered batches (the frame
// they were sent in) and releases them a batch at a time; this thread runs released events in the
// order posted, so handlers never run on the main thread or inside the call that caused them, and
// the main thread still knows when they have all run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace adsdk {

class EventWorker {
  public:
    EventWorker();
    // Stops as stop() does, waiting at most kStopLimit.
    ~EventWorker();
    EventWorker(const EventWorker&) = delete;
    EventWorker& operator=(const EventWorker&) = delete;

    static constexpr std::chrono::milliseconds kStopLimit{5000};

    // Main thread. Batch numbers never go down from one post to the next.
    void post(uint64_t batch, std::function<void()> job);
    // Main thread: lets every job of a batch below `batch` run and waits until they have, at most
    // `limit`. True when they all have; on false they still run, in order, as the thread gets to
    // them.
    bool deliverBefore(uint64_t batch, std::chrono::milliseconds limit);
    // Delivers everything posted (waiting at most `limit`), then ends the thread: once it returns
    // no job runs any more and later posts are dropped. False when jobs were left undelivered.
    bool stop(std::chrono::milliseconds limit = kStopLimit);
    std::thread::id threadId() const { return thread_.get_id(); }

  private:
    struct Job {
        uint64_t batch = 0;
        std::function<void()> run;
    };
    void run();
    // Runs the released jobs on the calling thread (where there is no thread of its own).
    void runHere();
    // Runs a job taken off the queue, then marks the worker as running nothing.
    void runTaken(Job& job);
    bool runnable() const { return !jobs_.empty() && jobs_.front().batch < released_; }
    bool doneBefore(uint64_t batch) const {
        return !running_ && (jobs_.empty() || jobs_.front().batch >= batch);
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    uint64_t released_ = 0;  // jobs of batches below this may run
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the queue exists
};

}  // namespace adsdk
