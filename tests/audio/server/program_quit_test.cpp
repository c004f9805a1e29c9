// The real program quits promptly on SDL's PipeWire driver: in a window on a private X display,
// its sound on a private PipeWire server, it is quit ten times while its idle device is held and
// ten times while a countdown plays (twenty quits). Each quit must end the process; a watchdog
// kills one that has not ended 10 s after its last frame (a hang, never a slow machine), and the
// times are shown. TINGLI_SOUND_SERVER_TESTS=off skips these tests; otherwise a missing server is a
// failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "heard_program.h"
#include "process.h"
#include "real_time_run.h"
#include "sound_server.h"

namespace {

namespace fs = std::filesystem;

constexpr int kQuits = 10;
constexpr double kWatchdog = 10;  // seconds from the last frame to the end of the process

double wallNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Runs the program `kQuits` times with a script of `before` and then "dump" and "quit"; each
// run's seconds from the dumped frame to the end of the process.
void expectPromptQuits(const std::vector<std::string>& before, const char* when) {
    std::string why;
    if (!soundtest::soundServerTestsEnabled(&why)) GTEST_SKIP() << why;
    auto scratch = soundtest::scratchFolder("quit");
    std::string error;
    auto server = soundtest::SoundServer::start(&error, soundtest::ServerKind::PipeWire);
    ASSERT_TRUE(server) << error;
    e2e::VirtualDisplay display(scratch);
    ASSERT_FALSE(display.display().empty()) << display.error();
    e2e::EnvChanges env = {{"DISPLAY", display.display()},
                           {"LSAN_OPTIONS", std::string("exitcode=0")}};
    for (const auto& [name, value] : server->clientEnvironment())
        env[name] = value;

    std::vector<double> times;
    for (int i = 0; i < kQuits; ++i) {
        const fs::path data = scratch / ("data" + std::to_string(i));
        const fs::path last = scratch / ("last" + std::to_string(i) + ".json");
        const fs::path script = scratch / ("quit" + std::to_string(i) + ".txt");
        fs::create_directories(data);
        {
            std::ofstream out(script);
            for (const auto& l : before)
                out << l << "\n";
            out << "dump " << last.string() << "\nquit\n";
        }
        std::vector<std::string> argv = {TINGLI_PROGRAM, "--data-dir",       data.string(),
                                         "--assets",     TINGLI_TEST_ASSETS, "--script",
                                         script.string()};
        auto seen = std::chrono::steady_clock::time_point::max();
        auto watchdog = [&] {
            if (seen == std::chrono::steady_clock::time_point::max()) {
                if (fs::exists(last)) seen = std::chrono::steady_clock::now();
                return false;
            }
            return std::chrono::steady_clock::now() - seen >
                   std::chrono::duration<double>(kWatchdog);
        };
        e2e::RunResult run = e2e::run(argv, env, scratch, 60, watchdog);
        const double ended = wallNow();
        const std::string said = run.out + run.err;
        ASSERT_TRUE(fs::exists(last))
            << "quit " << i << " " << when << ": the game never reached its quit\n"
            << said;
        std::ifstream in(last);
        auto j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(!j.is_discarded() && j.contains("wall")) << "no dump before quit " << i;
        ASSERT_FALSE(run.timedOut)
            << "quit " << i << " " << when << " did not end the game within " << kWatchdog << " s\n"
            << said;
        ASSERT_EQ(run.exitCode, 0) << "quit " << i << " " << when << "\n" << said;
        times.push_back(ended - j["wall"].get<double>());
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "%d quits %s on SDL's PipeWire driver: from the last frame to the end %.2f s "
        "at best, %.2f s median, %.2f s at worst\n",
        kQuits, when, times.front(), times[times.size() / 2], times.back());
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(scratch, ec);
}

// The pitch test's countdown and first notes, then its wait for an answer: after a second of
// quiet the device is held (the clock map synced by the sounds), and stays held.
TEST(ProgramQuit, EndsWhileTheIdleDeviceIsHeldOnSdlsPipeWireDriver) {
    expectPromptQuits({"wait 1", "click 闯关模式", "wait 9"}, "while the device is held");
}

// The pitch test's countdown beeps a second apart: quit between the first two.
TEST(ProgramQuit, EndsWhileACountdownPlaysOnSdlsPipeWireDriver) {
    expectPromptQuits({"wait 1", "click 闯关模式", "wait 0.5"}, "while a countdown plays");
}

}  // namespace
