// The reward hand-over (see 奖励交接.h). Every member takes the one lock; no callback ever runs
// under it, so a callback may show the next video without deadlock.
#include "ads/奖励交接.h"

#include <utility>

void 奖励交接::设置当前回调(回调 回调值) {
    std::lock_guard lock(锁_);
    当前_ = std::move(回调值);
}

std::optional<奖励交接::回调> 奖励交接::取出() {
    std::lock_guard lock(锁_);
    if (队列_.empty()) return std::nullopt;
    回调 最早 = std::move(队列_.front());
    队列_.pop_front();
    return 最早;
}

void 奖励交接::记录奖励() {
    std::lock_guard lock(锁_);
    奖励_ = true;
}

std::optional<奖励交接::回调> 奖励交接::领取奖励() {
    std::lock_guard lock(锁_);
    if (!奖励_) return std::nullopt;
    奖励_ = false;
    return 当前_;
}

void 奖励交接::追加(回调 回调值) {
    std::lock_guard lock(锁_);
    队列_.push_back(std::move(回调值));
}

bool 奖励交接::有奖励() const {
    std::lock_guard lock(锁_);
    return 奖励_;
}

奖励交接::回调 奖励交接::当前回调() const {
    std::lock_guard lock(锁_);
    return 当前_;
}

std::size_t 奖励交接::待付数() const {
    std::lock_guard lock(锁_);
    return 队列_.size();
}

void 奖励交接::清空() {
    std::lock_guard lock(锁_);
    奖励_ = false;
    当前_ = {};
    队列_.clear();
}
