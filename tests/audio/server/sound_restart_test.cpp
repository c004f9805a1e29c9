// The real program through a restart of its sound server: the game runs in a window on a private
// X display with its sound on a private PulseAudio server; the server is killed while the game
// runs and a fresh one started on the same socket. The game must say it lost the device, that
// none opened, and that it reopened one, each once, and the countdown started after the restart
// must be heard from the new server with its three beeps 1 s apart.
// TINGLI_SOUND_SERVER_TESTS=off skips this test; otherwise a missing server is a failure.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/audio/wav.h"
#include "heard_program.h"
#include "monitor_recorder.h"
#include "onsets.h"
#include "real_time_run.h"
#include "sound_server.h"

namespace {

namespace fs = std::filesystem;

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(ProgramCountdown, IsHeardFromAServerStartedAgainDuringPlay) {
    std::string why;
    if (!soundtest::soundServerTestsEnabled(&why)) GTEST_SKIP() << why;
    auto scratch = soundtest::scratchFolder("restart");
    std::string error;
    auto server = soundtest::SoundServer::start(&error);
    ASSERT_TRUE(server) << error;
    e2e::VirtualDisplay display(scratch);
    ASSERT_FALSE(display.display().empty()) << display.error();
    fs::create_directories(scratch / "data");

    // The server goes away once the game is up; the click comes 10 s later, when the game has
    // had time to find the new server (its tries come 0.5, 1.5, 3.5 and 7.5 s after the loss).
    const fs::path up = scratch / "up.json", click = scratch / "click.json";
    const fs::path script = scratch / "restart.txt";
    {
        std::ofstream out(script);
        out << "wait 1\ndump " << up.string() << "\nwait 10\nclick 闯关模式\ndump "
            << click.string() << "\nwait 4\nquit\n";
    }
    e2e::EnvChanges env = {{"DISPLAY", display.display()},
                           {"PULSE_SERVER", server->address()},
                           {"SDL_AUDIODRIVER", std::string("pulseaudio")},
                           {"LSAN_OPTIONS", std::string("exitcode=0")}};
    std::vector<std::string> argv = {
        TINGLI_PROGRAM, "--data-dir",   (scratch / "data").string(), "--assets", TINGLI_TEST_ASSETS,
        "--script",     script.string()};
    e2e::RunResult run;
    std::thread program([&] { run = e2e::run(argv, env, scratch, 60); });

    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(up) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool wasUp = fs::exists(up);
    std::unique_ptr<soundtest::MonitorRecorder> recording;
    if (wasUp) {
        server->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        if (server->restart(&error))
            recording =
                soundtest::MonitorRecorder::start(server->address(), server->monitor(), &error);
    }
    program.join();
    if (recording) recording->stop();
    const std::string said = run.out + run.err;
    ASSERT_TRUE(wasUp) << "the game did not come up\n" << said;
    ASSERT_TRUE(recording) << error;
    ASSERT_TRUE(recording->error().empty()) << recording->error();
    ASSERT_EQ(run.exitCode, 0) << said;

    // Each change once, in order.
    const std::string lost = "sound: device lost", none = "sound: no device, retrying",
                      back = "sound: device reopened (";
    EXPECT_EQ(count(run.err, lost), 1u) << said;
    EXPECT_EQ(count(run.err, none), 1u) << said;
    EXPECT_EQ(count(run.err, back), 1u) << said;
    EXPECT_LT(run.err.find(lost), run.err.find(none)) << said;
    EXPECT_LT(run.err.find(none), run.err.find(back)) << said;

    // The click's frame on the steady clock, from the dump's game and wall times.
    std::ifstream in(click);
    auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(!j.is_discarded() && j.contains("wall")) << "no dump of the click";
    const double clickSteady = j["wall"].get<double>() - soundtest::wallMinusSteady();
    const auto& x = recording->left();
    const double fromSample = (clickSteady - recording->steadyTimeOf(0)) * recording->rate();
    ASSERT_GT(fromSample, 0) << "the recording starts after the click";
    std::string clipError;
    auto clip = eng::readWav(fs::path(TINGLI_TEST_ASSETS) / "音感" / "15.wav", &clipError);
    ASSERT_TRUE(clip && clip->channels == 1) << "no clip of key 15: " << clipError;
    auto found =
        soundtest::repeatedClipStarts(x, clip->samples, static_cast<size_t>(fromSample), 3, 0.5);
    if (found.size() < 3)
        eng::writeWav(scratch / "monitor.wav", x, 1, soundtest::MonitorRecorder::kRate,
                      eng::WavFormat::Float32, &error);
    ASSERT_GE(found.size(), 3u) << "beeps heard from the new server after the click; recording in "
                                << (scratch / "monitor.wav").string();
    std::vector<double> heard;
    for (size_t i = 0; i < 3; ++i)
        heard.push_back(recording->steadyTimeOf(static_cast<double>(found[i])));
    std::printf("first beep %.0f ms after the click, then steps of %.0f and %.0f ms\n",
                (heard[0] - clickSteady) * 1000, (heard[1] - heard[0]) * 1000,
                (heard[2] - heard[1]) * 1000);
    // Coarse, to a quarter of a second: this is about the sound being back and on its grid, on
    // a machine that may be busy with other work (the countdown tests measure the milliseconds).
    EXPECT_GE(heard[0] - clickSteady, 0.0);
    EXPECT_LE(heard[0] - clickSteady, 0.5);
    EXPECT_NEAR(heard[1] - heard[0], 1.0, 0.25);
    EXPECT_NEAR(heard[2] - heard[1], 1.0, 0.25);

    std::error_code ec;
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(scratch, ec);
        return;
    }
    // Kept for a look: what the new server played, and where sounds were found in it.
    std::string onsets;
    for (size_t at : found)
        onsets += " " + std::to_string((recording->steadyTimeOf(double(at)) - clickSteady) * 1000);
    ADD_FAILURE() << "sounds found (ms after the click):" << onsets << "\nrecording in "
                  << (scratch / "monitor.wav").string() << "\nthe program said:\n"
                  << said;
    eng::writeWav(scratch / "monitor.wav", x, 1, soundtest::MonitorRecorder::kRate,
                  eng::WavFormat::Float32, &error);
}

}  // namespace
