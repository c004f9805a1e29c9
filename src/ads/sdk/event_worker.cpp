// The delivery thread (see event_worker.h).
#include "ads/sdk/event_worker.h"

#include <limits>

namespace adsdk {

#ifdef __EMSCRIPTEN__
// A browser page has one thread: the jobs run between frames, in deliverBefore (see runHere).
EventWorker::EventWorker() = default;
#else
EventWorker::EventWorker() : thread_([this] { run(); }) {}
#endif

EventWorker::~EventWorker() {
    stop();
}

void EventWorker::post(uint64_t batch, std::function<void()> job) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back({batch, std::move(job)});
}

bool EventWorker::deliverBefore(uint64_t batch, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (doneBefore(batch)) return true;
    if (batch > released_) released_ = batch;
#ifdef __EMSCRIPTEN__
    lock.unlock();
    runHere();
    return true;
#endif
    wake_.notify_one();
    // The worker itself cannot wait for its own jobs.
    if (std::this_thread::get_id() == thread_.get_id()) return false;
    return idle_.wait_for(lock, limit, [&] { return stopping_ || doneBefore(batch); });
}

bool EventWorker::stop(std::chrono::milliseconds limit) {
    constexpr uint64_t kAll = std::numeric_limits<uint64_t>::max();
    bool delivered = true;
    bool self = std::this_thread::get_id() == thread_.get_id();
    {
        std::unique_lock lock(mutex_);
        if (!stopping_) {
            released_ = kAll;
#ifdef __EMSCRIPTEN__
            lock.unlock();
            runHere();
            lock.lock();
#endif
            wake_.notify_one();
            if (!self)
                delivered = idle_.wait_for(lock, limit, [&] { return !running_ && jobs_.empty(); });
            delivered = delivered && jobs_.empty();
            stopping_ = true;
            jobs_.clear();
        }
    }
    wake_.notify_one();
    if (thread_.joinable() && !self) thread_.join();
    return delivered;
}

void EventWorker::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || runnable(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = true;
        }
        runTaken(job);
        idle_.notify_all();
    }
}

void EventWorker::runTaken(Job& job) {
    // A handler that throws must not take the thread (and so every later event) with it.
    try {
        job.run();
    } catch (...) {
    }
    job.run = nullptr;  // what the job holds goes before it counts as delivered
    std::lock_guard lock(mutex_);
    running_ = false;
}

void EventWorker::runHere() {
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || !runnable()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = true;
        }
        runTaken(job);  // the lock is not held while a job runs: it may post the next event
    }
}

}  // namespace adsdk
