// The real program's countdown against a real sound server (see program_countdown.h).
#include "program_countdown.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/wav.h"
#include "heard_program.h"
#include "onsets.h"
#include "real_time_run.h"

namespace soundtest {

namespace {

namespace fs = std::filesystem;
constexpr int kRate = MonitorRecorder::kRate;
constexpr int kDumpsBefore = 8;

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
    // Dumps before the click tell how the game clock maps onto the wall clock; the one after
    // it is written in the click's frame.
    std::vector<std::string> lines = {"wait 4"};
    for (int i = 0; i < kDumpsBefore; ++i) {
        lines.push_back("dump " + (o.scratch / ("before" + std::to_string(i) + ".json")).string());
        lines.push_back("wait 0.1");
    }
    lines.push_back("click 闯关模式");
    lines.push_back("dump " + (o.scratch / "click.json").string());
    lines.push_back("wait 4");
    lines.push_back("quit");
    HeardProgram ran =
        runHeard(o.server, o.program, o.assets, o.scratch, o.loaded, lines, {"--report-startup"});
    r.programOutput = ran.run.out + ran.run.err;
    if (!ran.error.empty()) return r.error = ran.error, r;
    r.captureGap = ran.captureGap;
    r.stall = ran.stall;
    const auto& run = ran.run;
    MonitorRecorder* recorder = ran.recording.get();
    std::string error;

    int frames = 0;
    double ms = 0;
    const size_t at = run.out.find("sound: ");
    if (at == std::string::npos ||
        std::sscanf(run.out.c_str() + at, "sound: %d-frame device buffer, look-ahead %lf ms",
                    &frames, &ms) != 2)
        return r.error = "the program reported no sound device", r;
    // The output the game plays through on this server: its own PulseAudio client, but where
    // SDL is asked for its PipeWire driver.
    const std::string output =
        o.server == ServerKind::PipeWire ? "SDL's pipewire driver" : "PulseAudio";
    if (const std::string line = run.out.substr(at, run.out.find('\n', at) - at);
        line.find(", through " + output) == std::string::npos)
        return r.error = "the program did not play through " + output + ": " + line, r;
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
    // What was heard from the click on, kept with the scratch folder when a case fails.
    const auto clickSample = static_cast<size_t>(fromSample);
    eng::writeWav(o.scratch / "heard.wav",
                  std::span<const float>(x).subspan(std::min(clickSample, x.size())), 1, kRate,
                  eng::WavFormat::Float32, nullptr);
    auto found = repeatedClipStarts(x, clip->samples, clickSample, 3, 0.5);
    if (found.size() < 3) {
        // Lost in a stall the program reported, or else not held by the capture (measured
        // again like a gap, then an error).
        if (r.stall.empty() && r.captureGap.empty())
            r.captureGap = "found " + std::to_string(found.size()) + " beeps after the click";
        return r;
    }
    std::vector<double> heard(found.begin(), found.end());  // samples into the recording
    r.firstLatency = recorder->steadyTimeOf(heard[0]) - clickSteady;
    const PlacedMatch placed = matchPlaced(heard, ran.placed);
    if (placed.placed.size() != heard.size())
        return r.error = "the program logged no placements", r;
    r.serverMoved = placed.moved("a beep");
    for (size_t i = 1; i < heard.size(); ++i) {
        // By the samples between them: what the device played, whatever its clock.
        double err = (heard[i] - heard[0]) / kRate - double(i);
        r.stepErrors.push_back(err);
        r.worstStepError = std::max(r.worstStepError, std::abs(err));
        r.placedStepErrors.push_back((placed.placed[i] - placed.placed[0]) / kRate - double(i));
    }
    return r;
}

}  // namespace soundtest
