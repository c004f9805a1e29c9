// The real program under a private sound server and display (see heard_program.h).
#include "heard_program.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "busy_cores.h"
#include "engine/audio/device_mixer.h"
#include "real_time_run.h"
#include "sound_server.h"

#include <unistd.h>

namespace soundtest {

namespace fs = std::filesystem;

fs::path scratchFolder(const std::string& tag) {
    std::random_device rd;
    // The process id keeps parallel test processes apart, the random number separate calls within
    // one process.
    auto p = fs::temp_directory_path() /
             ("tingli-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

double wallMinusSteady() {
    using namespace std::chrono;
    // The clocks are read one after the other, so the result is off by the time between the reads,
    // and it holds only until the system clock is adjusted. Add it to a steady time to get a
    // system time.
    double wall = duration<double>(system_clock::now().time_since_epoch()).count();
    double steady = duration<double>(steady_clock::now().time_since_epoch()).count();
    return wall - steady;
}

HeardProgram runHeard(ServerKind kind, const std::string& program, const std::string& assets,
                      const fs::path& scratch, bool loaded, const std::vector<std::string>& lines,
                      const std::vector<std::string>& args) {
    HeardProgram h;
    // Moves `h` out, so whoever calls this has to return its result at once.
    auto fail = [&h](std::string why) {
        h.error = std::move(why);
        return std::move(h);
    };
    // Made before the server, so the server also starts under load; as a local it is destroyed
    // after the server and the display.
    std::unique_ptr<BusyCores> load;
    if (loaded)
        load = std::make_unique<BusyCores>(static_cast<int>(std::thread::hardware_concurrency()));
    std::string error;
    auto server = SoundServer::start(&error, kind);
    if (!server) return fail(error);
    h.recording = MonitorRecorder::start(server->address(), server->monitor(), &error);
    if (!h.recording) return fail(error);
    e2e::VirtualDisplay display(scratch);
    if (display.display().empty()) return fail(display.error());

    fs::create_directories(scratch / "data");
    const fs::path script = scratch / "heard.txt";
    {
        // The scope closes the stream, so the script is fully written before the program starts.
        std::ofstream out(script);
        for (auto& l : lines)
            out << l << "\n";
    }
    e2e::EnvChanges env = {{"DISPLAY", display.display()},
                           {"LSAN_OPTIONS", std::string("exitcode=0")},
                           {"TINGLI_AUDIO_PLACEMENTS", std::string("log")}};
    // Set last, so the server's values replace entries of the same name above.
    for (const auto& [name, value] : server->clientEnvironment())
        env[name] = value;
    std::vector<std::string> argv = {program,        "--data-dir", (scratch / "data").string(),
                                     "--assets",     assets,       "--script",
                                     script.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    h.run = e2e::run(argv, env, scratch, 40);
    // Joins the recording thread and works out the rate, origin and gap; `gap()` below is empty
    // until then.
    h.recording->stop();
    if (h.run.timedOut || h.run.exitCode != 0)
        return fail("the program did not end cleanly (exit " + std::to_string(h.run.exitCode) +
                    ")");
    // No return here: what was recorded and printed is still handed over beside the error.
    if (!h.recording->error().empty()) h.error = h.recording->error();
    h.captureGap = h.recording->gap();
    const std::string said = h.run.out + h.run.err;
    // Without a newline after it, the line runs to the end of the output.
    if (auto at = said.find(eng::DeviceMixer::kStallLine); at != std::string::npos)
        h.stall = said.substr(at, said.find('\n', at) - at);
    const std::string placedLine = eng::DeviceMixer::kPlacedLine;
    for (auto at = said.find(placedLine); at != std::string::npos;
         at = said.find(placedLine, at + 1))
        h.placed.push_back(std::atoll(said.c_str() + at + placedLine.size()));
    return h;
}

PlacedMatch matchPlaced(const std::vector<double>& heard, const std::vector<int64_t>& placed) {
    PlacedMatch best;
    // `worstMove` stays 0 here, so `moved()` reports nothing even when no sound was heard.
    if (heard.empty() || placed.empty()) return best;
    std::vector<double> sorted(placed.begin(), placed.end());
    std::sort(sorted.begin(), sorted.end());
    // Sorted 100 and 200: 140 gives 100, the midpoint 150 gives 200, and 900 gives the last, 200.
    auto nearest = [&](double x) {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), x);
        if (it == sorted.end()) return sorted.back();
        if (it != sorted.begin() && x - *(it - 1) < *it - x) return *(it - 1);
        return *it;
    };
    int bestFits = -1;
    const double fits = kStreamMoveLimit * MonitorRecorder::kRate;
    // Each placement is tried as the partner of the first heard sound. Heard 1000, 1480 and placed
    // 200, 440, 680: 200 gives offset 800, and both lie exactly; 440 gives 560, and the second is
    // 240 samples (5 ms) off.
    for (double first : sorted) {
        const double offset = heard[0] - first;
        PlacedMatch m;
        int n = 0;
        for (double h : heard) {
            const double p = nearest(h - offset) + offset;
            m.placed.push_back(p);
            m.worstMove = std::max(m.worstMove, std::abs(h - p) / MonitorRecorder::kRate);
            n += std::abs(h - p) <= fits;
        }
        // Equal counts go to the smaller worst move; `bestFits` starts at -1, so the first
        // candidate is always taken.
        if (n > bestFits || (n == bestFits && m.worstMove < best.worstMove)) {
            best = std::move(m);
            bestFits = n;
        }
    }
    return best;
}

std::string PlacedMatch::moved(const std::string& what) const {
    if (worstMove <= kStreamMoveLimit) return "";
    return what + " heard " + std::to_string(worstMove * 1e3) +
           " ms off the sample it was rendered at";
}

}  // namespace soundtest
