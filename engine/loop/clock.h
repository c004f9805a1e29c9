// Time sources for the frame loop. The frame loop samples its clock once per frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace eng {

class Clock {
  public:
    virtual ~Clock() = default;
    // Called once at the start of every frame; returns the frame's time in seconds.
    virtual double beginFrame() = 0;
    // Whether time only moves when frames run (tests, headless runs).
    virtual bool isVirtual() const { return false; }
};

// Wall-clock time since construction.
class RealClock : public Clock {
  public:
    double beginFrame() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Virtual time: the first frame is at 0, each later one a step further. Steps are fixed (1/60 s
// by default) or drawn from [minStep, maxStep] with a generator of the clock's own.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(double step = 1.0 / 60.0) : min_(step), max_(step) {}
    VirtualClock(double minStep, double maxStep, uint64_t seed)
        : min_(minStep), max_(maxStep), gen_(seed) {}

    double beginFrame() override {
        if (frames_++ > 0) now_ += nextStep();
        return now_;
    }
    bool isVirtual() const override { return true; }
    double now() const { return now_; }
    // Moves time without a frame (for tests that skip ahead).
    void skip(double seconds) { now_ += seconds; }

  private:
    double nextStep() {
        if (max_ <= min_) return min_;
        return std::uniform_real_distribution<double>(min_, max_)(gen_);
    }
    double min_, max_;
    double now_ = 0;
    uint64_t frames_ = 0;
    std::mt19937_64 gen_{1};
};

}  // namespace eng
