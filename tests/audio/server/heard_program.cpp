// The real program under a private sound server and display (see heard_program.h).
#include "heard_program.h"

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "busy_cores.h"
#include "engine/audio/device_mixer.h"
#include "sound_server.h"

#include <unistd.h>

namespace soundtest {

namespace fs = std::filesystem;

fs::path scratchFolder(const std::string& tag) {
    std::random_device rd;
    auto p = fs::temp_directory_path() /
             ("tingli-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

double wallMinusSteady() {
    using namespace std::chrono;
    double wall = duration<double>(system_clock::now().time_since_epoch()).count();
    double steady = duration<double>(steady_clock::now().time_since_epoch()).count();
    return wall - steady;
}

HeardProgram runHeard(ServerKind kind, const std::string& program, const std::string& assets,
                      const fs::path& scratch, bool loaded, const std::vector<std::string>& lines,
                      const std::vector<std::string>& args) {
    HeardProgram h;
    auto fail = [&h](std::string why) {
        h.error = std::move(why);
        return std::move(h);
    };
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
        std::ofstream out(script);
        for (auto& l : lines)
            out << l << "\n";
    }
    e2e::EnvChanges env = {{"DISPLAY", display.display()},
                           {"LSAN_OPTIONS", std::string("exitcode=0")}};
    for (const auto& [name, value] : server->clientEnvironment())
        env[name] = value;
    std::vector<std::string> argv = {program,        "--data-dir", (scratch / "data").string(),
                                     "--assets",     assets,       "--script",
                                     script.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    h.run = e2e::run(argv, env, scratch, 40);
    h.recording->stop();
    if (h.run.timedOut || h.run.exitCode != 0)
        return fail("the program did not end cleanly (exit " + std::to_string(h.run.exitCode) +
                    ")");
    if (!h.recording->error().empty()) h.error = h.recording->error();
    h.captureGap = h.recording->gap();
    const std::string said = h.run.out + h.run.err;
    if (auto at = said.find(eng::DeviceMixer::kStallLine); at != std::string::npos)
        h.stall = said.substr(at, said.find('\n', at) - at);
    return h;
}

}  // namespace soundtest
