// Records a sound server's monitor source (what the null sink plays) in 1 ms reads on a thread
// of its own and notes the steady time of every read, so that each recorded sample gets the
// steady time at which it played to within about a millisecond.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct pa_simple;

namespace soundtest {

class MonitorRecorder {
  public:
    static constexpr int kRate = 48000;

    // Connects to `server` (a PULSE_SERVER address) and records `source`; null and a reason
    // when it cannot.
    static std::unique_ptr<MonitorRecorder> start(const std::string& server,
                                                  const std::string& source, std::string* error);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Ends the recording; what follows reads it.
    void stop();
    const std::vector<float>& left() const { return left_; }
    // The steady time (seconds since the steady clock's epoch) at which `sample` played.
    double steadyTimeOf(double sample) const { return origin_ + sample / rate_; }
    // Samples the sink played per steady second.
    double rate() const { return rate_; }
    const std::string& error() const { return error_; }

  private:
    MonitorRecorder() = default;
    void loop();

    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::vector<float> left_;
    // For each read: samples recorded so far, steady time just after it returned.
    std::vector<std::pair<double, double>> reads_;
    double origin_ = 0, rate_ = kRate;
    std::string error_;
};

}  // namespace soundtest
