// Recording the monitor with timed reads (see monitor_recorder.h).
#include "monitor_recorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace soundtest {

namespace {
constexpr int kReadFrames = 48;  // 1 ms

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
    attr.maxlength = std::numeric_limits<uint32_t>::max();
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
    r->left_.reserve(static_cast<size_t>(kRate) * 30);
    r->reads_.reserve(30000);
    r->thread_ = std::thread([p = r.get()] { p->loop(); });
    return r;
}

void MonitorRecorder::loop() {
    std::vector<float> block(static_cast<size_t>(kReadFrames) * 2);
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
}

MonitorRecorder::~MonitorRecorder() {
    stop();
}

}  // namespace soundtest
