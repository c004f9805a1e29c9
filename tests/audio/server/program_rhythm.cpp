// The real program's rhythm playback against a real sound server (see program_rhythm.h).
#include "program_rhythm.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/audio/wav.h"
#include "heard_program.h"
#include "onsets.h"
#include "real_time_run.h"

namespace soundtest {

namespace {

namespace fs = std::filesystem;
constexpr double kBeat = 0.23;

// The demonstration's drum on grid slots 0 to 15 (hat 1, 3, 5, 7; clap 9, 13; kick 11, 15);
// level 1's pattern has kicks only.
const char* drumOfSlot(int slot) {
    if (slot >= 16) return "kick";
    int beat = slot + 1;
    if (beat == 9 || beat == 13) return "clap";
    if (beat == 11 || beat == 15) return "kick";
    return "hat";
}

}  // namespace

ProgramRhythmResult measureProgramRhythm(const ProgramRhythmOptions& o) {
    ProgramRhythmResult r;
    // The pitch test's level 1 failed and confirmed: the rhythm test's level 1 starts playing in
    // the frame of the confirmation, dumped for its wall time.
    const std::vector<std::string> lines = {"wait 3",
                                            "click 闯关模式",
                                            "wait 4",
                                            "click 音感测试/提交",
                                            "wait 1.5",
                                            "click 音感测试/提交",
                                            "dump " + (o.scratch / "click.json").string(),
                                            "wait 8.5",
                                            "quit"};
    HeardProgram ran = runHeard(o.server, o.program, o.assets, o.scratch, o.loaded, lines);
    r.programOutput = ran.run.out + ran.run.err;
    if (!ran.error.empty()) return r.error = ran.error, r;
    r.captureGap = ran.captureGap;
    r.stall = ran.stall;
    MonitorRecorder* recorder = ran.recording.get();
    std::string error;

    std::ifstream in(o.scratch / "click.json");
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("wall")) return r.error = "no dump of the click", r;
    // Half a second before the click's frame: after the pitch test's notes, before any drum.
    const double clickSteady = j["wall"].get<double>() - wallMinusSteady();
    double fromSample = (clickSteady - 0.1 - recorder->steadyTimeOf(0)) * recorder->rate();
    if (fromSample < 0) return r.error = "the recording starts after the click", r;

    std::map<std::string, std::vector<float>> clips;
    for (const char* t : {"clap", "hat", "kick"}) {
        auto clip = eng::readWav(fs::path(o.assets) / "节奏感" / (std::string(t) + ".wav"), &error);
        if (!clip || clip->channels != 1) return r.error = "no clip " + std::string(t), r;
        clips[t] = clip->samples;
    }
    const auto& x = recorder->left();
    auto found = coarseOnsets(x, static_cast<size_t>(fromSample));
    if (found.size() < 13) {
        // Lost in a stall the program reported, or else not held by the capture (measured
        // again like a gap, then an error).
        if (r.stall.empty() && r.captureGap.empty())
            r.captureGap = "heard " + std::to_string(found.size()) + " drums, not 13";
        return r;
    }
    r.sinkRate = recorder->rate();
    const double firstSample = refine(x, clips["hat"], found[0]);
    const double first = recorder->steadyTimeOf(firstSample);
    std::vector<double> heard;
    for (size_t i = 0; i < found.size(); ++i) {
        double rough = recorder->steadyTimeOf(double(found[i]));
        int slot = static_cast<int>(std::lround((rough - first) / kBeat));
        if (slot < 0 || slot > 31) break;  // beyond the playback
        const double at = refine(x, clips[drumOfSlot(slot)], found[i]);
        const double err = (at - firstSample) / MonitorRecorder::kRate - slot * kBeat;
        r.slots.push_back(slot);
        r.errors.push_back(err);
        r.steadyErrors.push_back(recorder->steadyTimeOf(at) - first - slot * kBeat);
        r.worstError = std::max(r.worstError, std::abs(err));
        heard.push_back(at);
    }
    const PlacedMatch placed = matchPlaced(heard, ran.placed);
    if (placed.placed.size() != heard.size())
        return r.error = "the program logged no placements", r;
    r.serverMoved = placed.moved("a drum");
    for (size_t i = 0; i < heard.size(); ++i)
        r.placedErrors.push_back((placed.placed[i] - placed.placed[0]) / MonitorRecorder::kRate -
                                 r.slots[i] * kBeat);
    return r;
}

}  // namespace soundtest
