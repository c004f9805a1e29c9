// The real-time measurement (see real_time_run.h).
#include "real_time_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <thread>

#include "busy_cores.h"
#include "engine/backend/audio_output.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/engine.h"
#include "engine/loop/routine.h"
#include "engine/scene/audio_source.h"
#include "monitor_recorder.h"
#include "sound_server.h"

namespace soundtest {

namespace {

using Steady = std::chrono::steady_clock;

double steadySeconds(Steady::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// The real clock, with its origin known so engine times convert to steady times.
class KnownClock : public eng::Clock {
  public:
    double beginFrame() override {
        return std::chrono::duration<double>(Steady::now() - start_).count();
    }
    double steadyOf(double engineTime) const { return steadySeconds(start_) + engineTime; }

  private:
    Steady::time_point start_ = Steady::now();
};

// 60 ms of 1 kHz at half scale from its first sample (a sharp onset), fading out.
std::shared_ptr<const eng::AudioClip> beep() {
    auto c = std::make_shared<eng::AudioClip>();
    const int n = eng::Mixer::kRate * 6 / 100;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / eng::Mixer::kRate;
        double fade = i > n - 480 ? static_cast<double>(n - i) / 480 : 1.0;
        c->samples.push_back(
            static_cast<float>(0.5 * fade * std::cos(2 * std::numbers::pi * 1000 * t)));
    }
    return c;
}

// Plays its source `beats` times, `step` apart, from a routine started in start(), like the
// countdown started in a click.
struct Sequencer : eng::Component {
    eng::AudioSource* source = nullptr;
    const eng::Mixer* mixer = nullptr;
    int beats = 0;
    double step = 0, startTime = -1;
    bool done = false;
    std::vector<int64_t> placed;  // the device sample each beat was placed at
    void start() override {
        startTime = engine().time();
        startRoutine(run());
    }
    eng::Routine run() {
        for (int i = 0; i < beats; ++i) {
            source->play();
            placed.push_back(mixer->startSample(source->voice()));
            if (i + 1 < beats) co_await eng::waitSeconds(step);
        }
        done = true;
    }
};

// Plays its source from update() in the frame after it was armed, outside any routine.
struct Clicker : eng::Component {
    eng::AudioSource* source = nullptr;
    bool armed = false;
    double playedAt = -1;
    Clicker() { wantUpdates(); }
    void update() override {
        if (!armed || playedAt >= 0) return;
        playedAt = engine().time();
        source->play();
    }
};

// Sample indices where |x| first exceeds the threshold after at least 100 ms below it.
std::vector<size_t> onsets(const std::vector<float>& x) {
    std::vector<size_t> found;
    const size_t quiet = MonitorRecorder::kRate / 10;
    size_t lastLoud = 0;
    bool any = false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::abs(x[i]) <= 0.1f) continue;
        if (!any || i - lastLoud >= quiet) found.push_back(i);
        any = true;
        lastLoud = i;
    }
    return found;
}

// Samples from `at` to the last one over onsets()' threshold within 100 ms.
size_t heardLength(const std::vector<float>& x, size_t at) {
    size_t last = at;
    for (size_t i = at; i < std::min(x.size(), at + MonitorRecorder::kRate / 10); ++i)
        if (std::abs(x[i]) > 0.1F) last = i;
    return last - at;
}

}  // namespace

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::lround(p * static_cast<double>(v.size() - 1)))];
}

bool soundServerTestsEnabled(std::string* why) {
    const char* v = std::getenv("TINGLI_SOUND_SERVER_TESTS");
    if (v && std::string(v) == "off") {
        *why = "TINGLI_SOUND_SERVER_TESTS=off";
        return false;
    }
    return true;
}

RunResult measureRun(const RunOptions& o) {
    RunResult r;
    std::unique_ptr<BusyCores> load;
    if (o.loaded)
        load = std::make_unique<BusyCores>(static_cast<int>(std::thread::hardware_concurrency()));
    else if (o.busyProcesses > 0)
        load = std::make_unique<BusyCores>(o.busyProcesses);

    std::string error;
    auto server = SoundServer::start(&error, o.server);
    if (!server) {
        r.error = error;
        return r;
    }
    auto recorder = MonitorRecorder::start(server->address(), server->monitor(), &error);
    if (!recorder) {
        r.error = error;
        return r;
    }
    for (const auto& [name, value] : server->clientEnvironment())
        setenv(name.c_str(), value.c_str(), 1);

    std::mt19937_64 gen(o.seed);
    std::uniform_real_distribution<double> frameLength(0.010, 0.040);
    double sequenceStart = -1, clickTime = -1;  // steady seconds
    std::vector<int64_t> placed;
    {
        const auto opened = Steady::now();
        auto device = eng::openAudio(&error);
        if (!device) {
            r.error = error;
            return r;
        }
        eng::DeviceMixer* dev = device.get();
        r.lookAhead = dev->lookAhead();
        r.buffer = static_cast<double>(dev->bufferFrames()) / eng::Mixer::kRate;

        eng::EngineConfig c;

        c.platform = std::make_unique<eng::HeadlessPlatform>();
        c.quietLog = true;
        auto k = std::make_unique<KnownClock>();
        KnownClock* clock = k.get();
        c.clock = std::move(k);
        c.audio = std::move(device);
        eng::Engine e(std::move(c));
        auto* obj = e.world().create("声源");
        auto* source = obj->addComponent<eng::AudioSource>();
        source->clip = beep();
        auto* clicker = obj->addComponent<Clicker>();
        clicker->source = source;
        Sequencer* seq = nullptr;

        // With afterHold: whether the device has been held for half a second by now.
        double heldSince = -1;
        auto heldLong = [&] {
            if (!dev->held()) return heldSince = -1, false;
            if (heldSince < 0) heldSince = e.time();
            return e.time() - heldSince >= 0.5;
        };
        std::thread pauser;
        // Frames of 10-40 ms until the sequence and the click have played out.
        double doneAt = -1;
        while (true) {
            if (seq && seq->startTime >= 0 && o.serverPauseAt >= 0 && !pauser.joinable() &&
                e.time() >= seq->startTime + o.serverPauseAt)
                pauser = std::thread([&] { r.paused = server->pause(o.serverPause); });
            auto frameStart = Steady::now();
            e.frame();
            const bool mayStart = !o.afterHold || heldLong();
            double sinceOpen = std::chrono::duration<double>(frameStart - opened).count();
            if (!seq) {
                if (dev->clockSynced() && sinceOpen >= o.notBefore && mayStart) {
                    r.syncedAfter = sinceOpen;
                    seq = obj->addComponent<Sequencer>();
                    seq->source = source;
                    seq->mixer = dev;
                    seq->beats = o.beats;
                    seq->step = o.step;
                } else if (sinceOpen > 8.0) {
                    r.error = dev->clockSynced()
                                  ? "the idle device was never held (8 s after opening)"
                                  : "the device never played steadily (8 s after opening)";
                    break;
                }
            } else if (seq->done && !clicker->armed &&
                       e.time() > seq->startTime + (o.beats - 1) * o.step + 0.5 && mayStart) {
                clicker->armed = true;
            } else if (clicker->playedAt >= 0 && doneAt < 0) {
                doneAt = e.time() + 0.8;
            } else if (doneAt >= 0 && e.time() > doneAt) {
                break;
            }
            std::this_thread::sleep_until(frameStart +
                                          std::chrono::duration<double>(frameLength(gen)));
        }
        if (pauser.joinable()) pauser.join();
        if (seq) {
            sequenceStart = clock->steadyOf(seq->startTime);
            placed = seq->placed;
        }
        clickTime = clock->steadyOf(clicker->playedAt);
        r.resyncs = dev->clockResyncs();
        r.holds = dev->holds();
        r.holdLead = dev->holdLead();
        const eng::Mixer::Timing t = dev->timing();
        r.lateSounds = t.lateSounds;
        r.slips = t.slips;
        r.worstSlip = t.worstSlip;
        r.lateCallbacks = t.lateCallbacks;
        r.worstCallbackGap = t.worstCallbackGap;
        r.underruns = t.underruns;
    }
    recorder->stop();
    if (!r.error.empty()) return r;
    if (!recorder->error().empty()) {
        r.error = recorder->error();
        return r;
    }
    r.captureGap = recorder->gap();
    r.recorderRealtime = recorder->realtime();
    r.recorderLongestRead = recorder->longestRead();

    const auto& x = recorder->left();
    auto found = onsets(x);
    r.onsets = static_cast<int>(found.size());
    const size_t lasts = heardLength(beep()->samples, 0);
    for (size_t at : found)
        r.cutShort.push_back(heardLength(x, at) + MonitorRecorder::kRate / 1000 < lasts);
    if (r.onsets != o.beats + 1) {
        // A sound lost in a stall the game reported, or (unreported) the recording's tail or a
        // sound that the capture did not hold: measured again like a gap, then an error.
        const std::string missing = "found " + std::to_string(r.onsets) +
                                    " onsets in the recording, not " + std::to_string(o.beats + 1);
        if (!r.stallReported() && r.captureGap.empty()) r.captureGap = missing;
        return r;
    }
    r.sinkRate = recorder->rate();
    r.firstLatency = recorder->steadyTimeOf(static_cast<double>(found[0])) - sequenceStart;
    auto heard = [&](size_t i) { return recorder->steadyTimeOf(static_cast<double>(found[i])); };
    for (int i = 1; i < o.beats; ++i) {
        const auto k = static_cast<size_t>(i);
        const double err =
            static_cast<double>(found[k] - found[0]) / MonitorRecorder::kRate - i * o.step;
        r.stepErrors.push_back(err);
        r.steadyStepErrors.push_back(heard(k) - heard(0) - i * o.step);
        r.worstStepError = std::max(r.worstStepError, std::abs(err));
        if (placed.size() == static_cast<size_t>(o.beats)) {
            const double game =
                static_cast<double>(placed[k] - placed[0]) / eng::Mixer::kRate - i * o.step;
            r.placedStepErrors.push_back(game);
            // Every frame the game rendered plays once, in order, unless the server itself ran
            // the stream dry (silence between two of its frames) or dropped some: the device
            // sample distance between beats is then not the one the game rendered.
            const double moved = err - game;
            if (std::abs(moved) > kStreamMoveLimit && r.serverMoved.empty())
                r.serverMoved = "beat " + std::to_string(i + 1) + " played " +
                                std::to_string(moved * 1e3) + " ms off the samples rendered";
        }
    }
    r.immediateLatency = recorder->steadyTimeOf(static_cast<double>(found[o.beats])) - clickTime;
    return r;
}

RunResult measureRunWithWholeRecording(const RunOptions& o) {
    return withStreamAsRendered([&] { return measureRun(o); });
}

}  // namespace soundtest
