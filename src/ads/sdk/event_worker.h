// The simulated SDK's delivery thread: the main thread posts events, this thread runs them in
// the order posted, so handlers never run on the main thread or inside the call that caused them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace adsdk {

class EventWorker {
  public:
    EventWorker();
    // Stops after the job it is running; jobs not yet started are dropped.
    ~EventWorker();
    EventWorker(const EventWorker&) = delete;
    EventWorker& operator=(const EventWorker&) = delete;

    void post(std::function<void()> job);
    void stop();
    std::thread::id threadId() const { return thread_.get_id(); }

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the queue exists
};

}  // namespace adsdk
