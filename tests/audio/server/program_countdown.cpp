// The real program's countdown against a real sound server (see program_countdown.h).
#include "program_countdown.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "busy_cores.h"
#include "engine/audio/wav.h"
#include "monitor_recorder.h"
#include "onsets.h"
#include "process.h"
#include "sound_server.h"

namespace soundtest {

namespace {

namespace fs = std::filesystem;
constexpr int kRate = MonitorRecorder::kRate;
constexpr int kDumpsBefore = 8;

// The system clock minus the steady clock now, in seconds.
double wallMinusSteady() {
    using namespace std::chrono;
    double wall = duration<double>(system_clock::now().time_since_epoch()).count();
    double steady = duration<double>(steady_clock::now().time_since_epoch()).count();
    return wall - steady;
}

struct Dump {
    double time = 0, wall = 0;
};

bool readDump(const fs::path& file, Dump& d) {
    std::ifstream in(file);
    if (!in) return false;
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("time") || !j.contains("wall")) return false;
    d.time = j["time"].get<double>();
    d.wall = j["wall"].get<double>();
    return true;
}

}  // namespace

ProgramCountdownResult measureProgramCountdown(const ProgramCountdownOptions& o) {
    ProgramCountdownResult r;
    std::unique_ptr<BusyCores> load;
    if (o.loaded)
        load = std::make_unique<BusyCores>(static_cast<int>(std::thread::hardware_concurrency()));

    std::string error;
    auto server = SoundServer::start(&error);
    if (!server) return r.error = error, r;
    auto recorder = MonitorRecorder::start(server->address(), server->monitor(), &error);
    if (!recorder) return r.error = error, r;
    e2e::VirtualDisplay display(o.scratch);
    if (display.display().empty()) return r.error = display.error(), r;

    // Dumps before the click tell how the game clock maps onto the wall clock; the one after
    // it is written in the click's frame.
    fs::create_directories(o.scratch / "data");
    std::vector<std::string> lines = {"wait 4"};
    for (int i = 0; i < kDumpsBefore; ++i) {
        lines.push_back("dump " + (o.scratch / ("before" + std::to_string(i) + ".json")).string());
        lines.push_back("wait 0.1");
    }
    lines.push_back("click 闯关模式");
    lines.push_back("dump " + (o.scratch / "click.json").string());
    lines.push_back("wait 4");
    lines.push_back("quit");
    const fs::path script = o.scratch / "countdown.txt";
    {
        std::ofstream out(script);
        for (auto& l : lines)
            out << l << "\n";
    }
    e2e::EnvChanges env = {{"DISPLAY", display.display()},
                           {"PULSE_SERVER", server->address()},
                           {"SDL_AUDIODRIVER", std::string("pulseaudio")},
                           {"LSAN_OPTIONS", std::string("exitcode=0")}};
    auto run = e2e::run({o.program, "--data-dir", (o.scratch / "data").string(), "--assets",
                         o.assets, "--script", script.string(), "--report-startup"},
                        env, o.scratch, 40);
    recorder->stop();
    r.programOutput = run.out + run.err;
    if (run.timedOut || run.exitCode != 0)
        return r.error =
                   "the program did not end cleanly (exit " + std::to_string(run.exitCode) + ")",
               r;
    if (!recorder->error().empty()) return r.error = recorder->error(), r;

    int frames = 0;
    double ms = 0;
    if (auto at = run.out.find("sound: ");
        at == std::string::npos ||
        std::sscanf(run.out.c_str() + at, "sound: %d-frame device buffer, look-ahead %lf ms",
                    &frames, &ms) != 2)
        return r.error = "the program reported no sound device", r;
    r.buffer = double(frames) / kRate;
    r.lookAhead = ms / 1000;

    Dump click;
    if (!readDump(o.scratch / "click.json", click)) return r.error = "no dump of the click", r;
    // A dump is written a little after its frame began: the smallest wall-minus-game time is
    // the closest to the frame starts.
    double offset = click.wall - click.time, largest = offset;
    for (int i = 0; i < kDumpsBefore; ++i) {
        Dump d;
        if (!readDump(o.scratch / ("before" + std::to_string(i) + ".json"), d))
            return r.error = "a dump before the click is missing", r;
        offset = std::min(offset, d.wall - d.time);
        largest = std::max(largest, d.wall - d.time);
    }
    r.clockSpread = largest - offset;
    const double clickSteady = click.time + offset - wallMinusSteady();

    auto clip = eng::readWav(fs::path(o.assets) / "音感" / "15.wav", &error);
    if (!clip || clip->channels != 1) return r.error = "no clip of key 15: " + error, r;
    const auto& x = recorder->left();
    double fromSample = (clickSteady - recorder->steadyTimeOf(0)) * recorder->rate();
    if (fromSample < 0) return r.error = "the recording starts after the click", r;
    auto found = coarseOnsets(x, static_cast<size_t>(fromSample));
    if (found.size() < 3)
        return r.error = "found " + std::to_string(found.size()) + " beeps after the click", r;
    std::vector<double> heard;
    for (size_t i = 0; i < 3; ++i)
        heard.push_back(recorder->steadyTimeOf(refine(x, clip->samples, found[i])));
    r.firstLatency = heard[0] - clickSteady;
    for (size_t i = 1; i < heard.size(); ++i) {
        double err = heard[i] - heard[0] - double(i);
        r.stepErrors.push_back(err);
        r.worstStepError = std::max(r.worstStepError, std::abs(err));
    }
    return r;
}

}  // namespace soundtest
