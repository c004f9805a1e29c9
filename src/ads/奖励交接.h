// The hand-over of rewards between the advertising SDK's thread and the main thread: whether the
// shown video has earned its reward, the shown video's success callback and the queue of
// callbacks waiting to be paid out. Depends on nothing but the callback type, so it can be built
// and stress-tested alone under ThreadSanitizer.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "engine/core/callback.h"

class 奖励交接 {
  public:
    using 回调 = eng::Callback<>;

    // Main thread, when a video is about to be shown.
    void 设置当前回调(回调 回调值);
    // Main thread, the frame step: the oldest waiting callback, taken out of the queue.
    std::optional<回调> 取出();

    // Event side (any thread): the reward event of the shown video.
    void 记录奖励();
    // Event side, the close event: if a reward was recorded, clears it and hands out the shown
    // video's callback for payout; otherwise nothing. Check, clear and read happen under one lock
    // so that one reward can never be paid twice.
    std::optional<回调> 领取奖励();
    // Event side: appends a callback to the queue.
    void 追加(回调 回调值);

    bool 有奖励() const;
    回调 当前回调() const;
    std::size_t 待付数() const;
    // Forgets everything (when the advertising component goes away).
    void 清空();

  private:
    mutable std::mutex 锁_;
    bool 奖励_ = false;
    回调 当前_;
    std::deque<回调> 队列_;
};
