// Keeps every core busy for its lifetime with spinning threads, so that the advertising SDK's own
// thread has to compete for a core.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

class BusyThreads {
  public:
    explicit BusyThreads(unsigned count = std::thread::hardware_concurrency()) {
        for (unsigned i = 0; i < (count ? count : 4); ++i)
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyThreads() {
        stop_.store(true);
        for (auto& t : threads_)
            t.join();
    }
    BusyThreads(const BusyThreads&) = delete;
    BusyThreads& operator=(const BusyThreads&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};
