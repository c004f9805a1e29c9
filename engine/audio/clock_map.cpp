// Engine time to device samples (see clock_map.h).
#include "engine/audio/clock_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

void ClockMap::deviceCallback(int64_t frame, int64_t frames, double seconds) noexcept {
    const double offset = static_cast<double>(frame) - seconds * rate_;
    const int64_t k = callbacks_++;
    history_[static_cast<size_t>(k % (kSpan + 1))] = {frame, seconds};
    if (afterHold_) {
        // Refilling after a hold: a new pacing history starts, the estimate kept.
        if (k <= kSpan) return;
        afterHold_ = false;
    }
    if (k == 0) {
        // Nothing tells yet when the device will play: take the first block as playing now.
        estimate_.store(offset, std::memory_order_relaxed);
        published_.store(1, std::memory_order_release);
        return;
    }
    // Paced: no more frames taken over the last blocks than real time allows, with half a
    // block and a millisecond of slack for a callback that was itself late.
    const Callback& from =
        history_[static_cast<size_t>(std::max<int64_t>(0, k - kSpan) % (kSpan + 1))];
    const double slack = static_cast<double>(frames) / 2 + 0.001 * rate_;
    if (static_cast<double>(frame - from.frame) > (seconds - from.seconds) * rate_ + slack) return;
    // A callback hard on the heels of the one before is a refill after a stall (the device
    // taking at once what it missed): its reading lies between the old line and the new one.
    const Callback& previous = history_[static_cast<size_t>((k - 1) % (kSpan + 1))];
    if ((seconds - previous.seconds) * rate_ < static_cast<double>(frames) / 2) return;

    if (learning_ > 0) {
        learnedTop_ = std::max(learnedTop_, offset);
        if (--learning_ == 0)
            lead_.store(std::clamp(leadUsed_ + learnedTop_ - resumeLine_, 0.0, kMostLead * rate_),
                        std::memory_order_relaxed);
    }
    // Readings below the estimate are callbacks that ran late, unless they keep coming: then
    // the device itself fell behind, and only the low readings count from the first of them.
    const bool have = pacedCount_ > 0;
    below_ = have && offset < best_ - kSlipBand * rate_ ? below_ + 1 : 0;
    paced_[static_cast<size_t>(pacedNext_)] = {offset, seconds};
    pacedNext_ = (pacedNext_ + 1) % static_cast<int>(paced_.size());
    pacedCount_ = std::min(pacedCount_ + 1, static_cast<int>(paced_.size()));
    if (below_ >= kSlipCallbacks) {
        const int n = static_cast<int>(paced_.size());
        std::array<Reading, 128> recent{};
        for (int i = 0; i < below_; ++i)
            recent[static_cast<size_t>(i)] =
                paced_[static_cast<size_t>(((pacedNext_ - below_ + i) % n + n) % n)];
        paced_ = recent;
        pacedCount_ = pacedNext_ = below_;
        below_ = 0;
    }
    double best = offset;
    for (int i = 0; i < pacedCount_; ++i) {
        const Reading& r = paced_[static_cast<size_t>(i)];
        if (seconds - r.seconds <= kWindow) best = std::max(best, r.offset);
    }
    best_ = best;
    estimate_.store(best, std::memory_order_relaxed);
    const int seen = published_.load(std::memory_order_relaxed);
    published_.store(std::min(seen + 1, 2 + kPacedToSync), std::memory_order_release);
}

int64_t ClockMap::deviceResumed(int64_t frame, double seconds) noexcept {
    if (published_.load(std::memory_order_relaxed) == 0) return frame;
    const double last = callbacks_ > 0
                            ? history_[static_cast<size_t>((callbacks_ - 1) % (kSpan + 1))].seconds
                            : seconds;
    callbacks_ = 0;
    below_ = 0;
    afterHold_ = true;
    // The estimate counts as a reading taken at this moment, so a single late callback does
    // not lower it.
    const double estimate = estimate_.load(std::memory_order_relaxed);
    best_ = estimate;
    paced_[static_cast<size_t>(pacedNext_)] = {estimate, seconds};
    pacedNext_ = (pacedNext_ + 1) % static_cast<int>(paced_.size());
    pacedCount_ = std::min(pacedCount_ + 1, static_cast<int>(paced_.size()));
    const bool ranDry = seconds - last >= kRunDry;
    leadUsed_ = std::max(0.0, lead_.load(std::memory_order_relaxed) - kLeadMargin * rate_);
    resumeLine_ = estimate;
    learning_ = ranDry ? kLearnReadings : 0;
    learnedTop_ = std::numeric_limits<double>::lowest();
    const auto continued =
        static_cast<int64_t>(std::llround(seconds * rate_ + estimate - leadUsed_));
    return std::max(frame, continued);
}

void ClockMap::restart() {
    callbacks_ = 0;
    pacedNext_ = pacedCount_ = 0;
    below_ = 0;
    afterHold_ = false;
    learning_ = 0;
    lead_.store(0, std::memory_order_relaxed);
    published_.store(0, std::memory_order_relaxed);
    synced_ = false;
    held_ = true;
}

void ClockMap::engineFrame(double engineTime, double seconds, bool mayJump) {
    // A frame's time is sampled at its start and reported later, so the smallest difference
    // seen is the closest to the true offset between the two clocks.
    const double d = seconds - engineTime;
    if (!haveEngine_ || d < engineToSteady_) engineToSteady_ = d;
    haveEngine_ = true;

    const int published = published_.load(std::memory_order_acquire);
    if (published == 0) {
        // No callback yet: pretend the device starts now, so placement is sane meanwhile; after
        // a restart the timeline already stands somewhere and runs on from there.
        if (!held_) applied_ = -engineTime * rate_;
        return;
    }
    held_ = false;
    const double target = estimate_.load(std::memory_order_relaxed) + engineToSteady_ * rate_;
    if (published < 2 + kPacedToSync) {  // not playing steadily yet: follow what there is
        applied_ = target;
        return;
    }
    synced_ = true;
    const double error = target - applied_;
    if (mayJump) {
        // Nothing to disturb: take the estimate as it is.
        afterHoldAhead_ = false;
        if (std::abs(error) > kBehindBand * rate_) {
            ++resyncs_;
            lastJump_ = error / rate_;
        }
        applied_ = target;
        return;
    }
    // A sequence is under way: hold, unless the device moved. Just after a slip the estimate
    // rests on few readings and rises toward the device's place as more come: follow it.
    if (engineTime < settleUntil_ && error > 0) {
        applied_ = target;
        return;
    }
    const double ahead = afterHoldAhead_ ? kAheadAfterHold : kAheadBand;
    if (error < -kBehindBand * rate_ || error > ahead * rate_) {
        ++resyncs_;
        lastJump_ = error / rate_;
        moved_ += std::abs(lastJump_);
        if (error < 0) {
            // Sounds already placed play late by this much: a slip, whatever its size.
            ++slips_;
            worstSlip_ = std::max(worstSlip_, -lastJump_);
        }
        if (error < -kSlipBand * rate_) settleUntil_ = engineTime + kWindow;
        applied_ = target;
    }
}

}  // namespace eng
