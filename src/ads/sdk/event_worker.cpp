// The delivery thread (see event_worker.h).
#include "ads/sdk/event_worker.h"

namespace adsdk {

EventWorker::EventWorker() : thread_([this] { run(); }) {}

EventWorker::~EventWorker() {
    stop();
}

void EventWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void EventWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void EventWorker::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A handler that throws must not take the thread (and so every later event) with it.
        try {
            job();
        } catch (...) {
        }
    }
}

}  // namespace adsdk
