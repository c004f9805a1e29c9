// Records a sound server's monitor source (what the null sink plays) in 1 ms reads on a thread
// of its own and notes the steady time of every read, so that each recorded sample gets the
// steady time at which it played to within about a millisecond. The thread runs real-time where
// the system allows and the server may hold many seconds for it, so a loaded machine does not
// make it lose samples; if it still does (or its reads cannot be put on one line), the
// recording says so: a gap shifts every later sample and no timing taken across it is valid.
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
    // After stop(): empty when the recording is continuous; otherwise what broke it (samples
    // lost, or reads that fit no steady line), with the time into the recording.
    const std::string& gap() const { return gap_; }
    // Whether the recording thread ran with real-time priority, and its longest wait between
    // two reads (seconds).
    bool realtime() const { return realtime_; }
    double longestRead() const { return longestRead_; }

  private:
    MonitorRecorder() = default;
    void loop();
    void checkContinuity();

    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::vector<float> left_;
    // For each read: samples recorded so far, steady time just after it returned.
    std::vector<std::pair<double, double>> reads_;
    double origin_ = 0, rate_ = kRate;
    std::string error_, gap_;
    std::atomic<bool> realtime_{false};
    bool libraryRealtime_ = false;
    double longestRead_ = 0;
};

}  // namespace soundtest
