// Command-line parsing (see 命令行.h).
#include "program/命令行.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "services/语言.h"

namespace {
// Succeeds only when the number fills the whole string: "12x" stops at the x and fails, as do an
// empty string, a leading space or plus sign, and a value too large for T. With an unsigned T a
// minus sign fails too, so "--seed -1" is refused rather than wrapped round.
template <class T>
bool 读数(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

const char* 命令行帮助() {
    return N_(
        "usage: tingli [options]\n"
        "  --headless          run without a window, on a virtual clock, as fast as possible\n"
        "  --data-dir DIR      where the save file and preferences live\n"
        "                      (default: $TINGLI_DATA_DIR, else $XDG_DATA_HOME/tingli,\n"
        "                      else ~/.local/share/tingli)\n"
        "  --seed N            seed of the game's random generator\n"
        "  --script FILE       run commands from FILE: click NAME, click-at X Y, wait SECONDS,\n"
        "                      screenshot FILE.png, quit (X, Y: canvas pixels from the top\n"
        "                      left of the 1920 x 1080 canvas)\n"
        "  --audio-out FILE    write everything the mixer plays to a WAV file\n"
        "  --frame-ms A-B      headless frame durations drawn from A to B ms\n"
        "  --frames N          stop after N frames\n"
        "  --assets DIR        asset folder (default: share/tingli beside the program's bin/,\n"
        "                      else the build's)\n"
        "  --report-startup    print the time to the first presented frame and the memory\n"
        "                      in use\n"
        "  --version           print the version\n"
        "  --help              this text, then the data and asset folders in use\n");
}

命令行选项 解析命令行(int argc, char** argv) {
    命令行选项 o;
    // Takes the argument after the flag and moves the caller's i onto it, so the loop does not
    // read the value as an option. A value that starts with dashes is taken as it stands:
    // "--script --headless" names a file called --headless. On failure i stays put and the error
    // is set.
    auto need = [&](int& i, const char* flag) -> std::string {
        if (i + 1 >= argc) {
            o.error = std::string(flag) + " needs a value";
            return {};
        }
        // An empty value would quietly mean "not given" (the default folder, no file).
        if (argv[i + 1][0] == '\0') {
            o.error = std::string(flag) + " needs a value, not an empty one";
            return {};
        }
        return argv[++i];
    };
    // The first error ends the loop, so the message is about the leftmost problem and later
    // options keep their defaults. Without an error, a repeated option takes its last value.
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        std::string a = argv[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--report-startup") {
            o.reportStartup = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--data-dir") {
            o.dataDir = need(i, "--data-dir");
        } else if (a == "--script") {
            o.script = need(i, "--script");
        } else if (a == "--audio-out") {
            o.audioOut = need(i, "--audio-out");
        } else if (a == "--assets") {
            o.assets = need(i, "--assets");
        } else if (a == "--seed") {
            uint64_t s = 0;
            std::string v = need(i, "--seed");
            // The error is tested first so that a missing value keeps the message from need,
            // instead of a complaint about "".
            if (o.error.empty() && !读数(v, s))
                o.error = "--seed needs a whole number, not \"" + v + "\"";
            o.seed = s;
        } else if (a == "--frames") {
            long n = 0;
            std::string v = need(i, "--frames");
            // A signed type lets "-1" parse and then fail the range test. 0 is a valid count,
            // distinct from an option not given: 运行程序 then runs no frame at all.
            if (o.error.empty() && (!读数(v, n) || n < 0))
                o.error = "--frames needs a count, not \"" + v + "\"";
            o.frames = n;
        } else if (a == "--frame-ms") {
            std::string v = need(i, "--frame-ms");
            auto dash = v.find('-');
            double lo = 0, hi = 0;
            // The split is at the first dash: "16-33" gives 16 and 33, while "-5-20" leaves A
            // empty and is refused. The test for a missing dash must come first, as the substr
            // calls rely on it. from_chars also reads "nan" and "inf", and a NaN would pass every
            // comparison after it, hence isfinite. B may be at most 10000.
            if (o.error.empty() && (dash == std::string::npos || !读数(v.substr(0, dash), lo) ||
                                    !读数(v.substr(dash + 1), hi) || !std::isfinite(lo) ||
                                    !std::isfinite(hi) || lo <= 0 || hi < lo || hi > 10000))
                o.error = "--frame-ms needs A-B with 0 < A <= B (milliseconds), not \"" + v + "\"";
            o.frameMinMs = lo;
            o.frameMaxMs = hi;
        } else {
            o.error = "unknown option \"" + a + "\"";
        }
    }
    return o;
}
