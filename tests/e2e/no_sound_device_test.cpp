// The real program in a window on a machine with no sound at all (no sound server, no ALSA card):
// the game starts and runs, and says so in one line of its own; the sound library's own error
// messages stay off stderr.
#include <fstream>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramRun;

TEST_F(ProgramRun, WithoutAnySoundDeviceTheGameSaysSoOnceAndTheLibraryNothing) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    struct Case {
        const char* what;
        const char* alsaConfig;  // the whole ALSA configuration
    };
    const Case cases[] = {
        // What a machine without a sound card has: the library's own configuration looks for
        // card 7 (ALSA_CARD below), which is not there, and complains at length.
        {"the stock configuration, its card not there",
         "@hooks [ { func load files [ \"/usr/share/alsa/alsa.conf\" ] } ]\n"},
        {"a card named that is not there", "pcm.!default { type hw card \"tingli_none\" }\n"},
        {"ALSA has no configuration", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path config = scratch / "alsa.conf";
        std::ofstream(config) << c.alsaConfig;
        // Two seconds: the first retries (at 0.5 s and 1.5 s) fail too, and say nothing more.
        auto r = runProgram(
            {"--script", script({"wait 2", "quit"}).string()},
            e2e::windowEnv(x, {{"SDL_AUDIODRIVER", std::nullopt},
                               {"PULSE_SERVER", "unix:" + (scratch / "no-server").string()},
                               {"PIPEWIRE_REMOTE", (scratch / "no-server").string()},
                               {"ALSA_CONFIG_PATH", config.string()},
                               {"ALSA_CARD", "7"}}),
            true);
        EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
        size_t lines = 0, at = 0;
        for (size_t found; (found = r.err.find("sound:", at)) != std::string::npos; at = found + 1)
            ++lines;
        EXPECT_EQ(lines, 1u) << r.err;
        EXPECT_NE(r.err.find("sound: no device, retrying ("), std::string::npos) << r.err;
    }
}

}  // namespace
