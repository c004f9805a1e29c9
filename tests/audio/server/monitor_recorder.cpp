// Recording the monitor with timed reads (see monitor_recorder.h).
#include "monitor_recorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/backend/sdl/realtime_thread.h"

namespace soundtest {

namespace {
constexpr int kReadFrames = 48;  // 1 ms
// Seconds of sound the server may hold for a reader that fell behind before it drops any.
constexpr int kHeldSeconds = 20;
// Seconds of reads over which the earliest is taken, and how far (seconds) the earliest read of
// such a stretch may come before the line through the whole recording's: a read never returns
// before its samples played, so one that does means samples went missing before it (or the
// line's ends were read late).
constexpr double kStretch = 0.25;
constexpr double kGapTolerance = 0.001;

// libpulse's own thread carries the stream's data; it runs at normal priority and a loaded
// machine keeps it waiting, so it gets the recorder's real-time class where that is allowed.
bool raiseLibraryThreads() {
    bool all = true;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "threaded-ml") continue;
        sched_param p{};
        p.sched_priority = eng::kAudioThreadPriority;
        const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        all = sched_setscheduler(tid, SCHED_RR | SCHED_RESET_ON_FORK, &p) == 0 && all;
    }
    return all;
}

double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

std::unique_ptr<MonitorRecorder> MonitorRecorder::start(const std::string& server,
                                                        const std::string& source,
                                                        std::string* error) {
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 2};
    // Small fragments with an adjusted latency: the server hands over every millisecond, and
    // the sink (whose latency follows its monitor's) plays little ahead of its clock.
    pa_buffer_attr attr{};
    attr.maxlength =
        static_cast<uint32_t>(static_cast<size_t>(kHeldSeconds) * kRate * 2 * sizeof(float));
    attr.tlength = attr.prebuf = attr.minreq = std::numeric_limits<uint32_t>::max();
    attr.fragsize = static_cast<uint32_t>(static_cast<size_t>(kReadFrames) * 2 * sizeof(float));
    int err = 0;
    pa_simple* stream = pa_simple_new(server.c_str(), "tingli sound test", PA_STREAM_RECORD,
                                      source.c_str(), "monitor", &spec, nullptr, &attr, &err);
    if (!stream) {
        *error = "cannot record " + source + " from " + server + ": " + pa_strerror(err);
        return nullptr;
    }
    std::unique_ptr<MonitorRecorder> r(new MonitorRecorder());
    r->stream_ = stream;
    r->libraryRealtime_ = raiseLibraryThreads();
    r->left_.reserve(static_cast<size_t>(kRate) * 30);
    r->reads_.reserve(30000);
    r->thread_ = std::thread([p = r.get()] { p->loop(); });
    return r;
}

void MonitorRecorder::loop() {
    std::vector<float> block(static_cast<size_t>(kReadFrames) * 2);
    realtime_ = eng::raiseToRealtime() && libraryRealtime_;
    while (!stopping_.load()) {
        int err = 0;
        if (pa_simple_read(stream_, block.data(), block.size() * sizeof(float), &err) < 0) {
            error_ = std::string("recording failed: ") + pa_strerror(err);
            return;
        }
        double t = steadyNow();
        for (size_t i = 0; i < block.size(); i += 2)
            left_.push_back(block[i]);
        reads_.emplace_back(static_cast<double>(left_.size()), t);
    }
}

void MonitorRecorder::stop() {
    if (!stream_) return;
    stopping_ = true;
    thread_.join();
    pa_simple_free(stream_);
    stream_ = nullptr;
    // A read returns after its samples played, never before, and often at once; the sink's
    // clock may run off the steady clock (a null sink counts whole microseconds per block).
    // So the time of sample n is the line below the reads through the earliest read of the
    // first second and that of the last second (earliest: time - n / nominal rate smallest).
    auto earliest = [&](double from, double to) {
        std::pair<double, double> best{0, 0};
        double lowest = std::numeric_limits<double>::max();
        for (auto [n, t] : reads_) {
            if (n < from || n > to) continue;
            if (t - n / kRate < lowest) {
                lowest = t - n / kRate;
                best = {n, t};
            }
        }
        return best;
    };
    const double total = reads_.empty() ? 0 : reads_.back().first;
    auto [n1, t1] = earliest(0, kRate);
    auto [n2, t2] = earliest(total - kRate, total);
    rate_ = n2 - n1 > kRate && t2 > t1 ? (n2 - n1) / (t2 - t1) : kRate;
    origin_ = t1 - n1 / rate_;
    checkContinuity();
}

void MonitorRecorder::checkContinuity() {
    // Every stretch's earliest read lies on the line or after it; samples lost between two
    // stretches put the line's far end late, so the stretches before the loss come early.
    double worst = 0, worstAt = 0, stretchStart = 0, earliest = std::numeric_limits<double>::max();
    double previous = reads_.empty() ? 0 : reads_.front().second;
    auto close = [&](double n) {
        if (earliest < -worst) {
            worst = -earliest;
            worstAt = n / rate_;
        }
        earliest = std::numeric_limits<double>::max();
    };
    for (auto [n, t] : reads_) {
        longestRead_ = std::max(longestRead_, t - previous);
        previous = t;
        if (n - stretchStart > kStretch * rate_) {
            close(stretchStart);
            stretchStart = n;
        }
        earliest = std::min(earliest, t - steadyTimeOf(n));
    }
    if (earliest != std::numeric_limits<double>::max()) close(stretchStart);
    if (worst > kGapTolerance) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "the recording is not continuous: reads %.1f ms before their samples "
                      "could have played, %.2f s in (samples lost, or the recorder starved)",
                      worst * 1e3, worstAt);
        gap_ = line;
    }
}

MonitorRecorder::~MonitorRecorder() {
    stop();
}

}  // namespace soundtest
