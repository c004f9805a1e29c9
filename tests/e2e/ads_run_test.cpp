// Rewarded videos in the real program: a scripted watch of the home screen's video, run headless
// again and again with one seed, repeats exactly (dumps and log) and pays its reward in the frame
// after the close every time, also while every core is busy; in a window too; and a video closed
// as the program ends is still paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../support/busy_threads.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class AdsRun : public e2e::ProgramRun {
  protected:
    struct Outcome {
        Json atClose, after;             // dumps: in the close's frame, in the frame after
        std::vector<std::string> lines;  // the log, the run's folder written as "RUN"
    };

    // How a run goes: headless (arguments added) or in a window on `display`; the simulated SDK's
    // load and countdown in seconds.
    struct Setup {
        std::vector<std::string> args;
        std::string display;  // empty: headless
        int loadSeconds = 3, countdownSeconds = 5;
    };

    // One run in a folder of its own (a fresh data folder each time: the play count is kept).
    Outcome watchOnce(int n, const Setup& setup) {
        fs::path dir = scratch / ("run-" + std::to_string(n));
        fs::create_directories(dir / "data");
        // Waits a second longer than the load and the countdown. "click-at" on the bare
        // background takes exactly one frame, so the second dump is of the frame after the
        // close.
        fs::path s = dir / "script.txt";
        std::ofstream(s) << "wait " << setup.loadSeconds + 1 << "\n"
                         << "click 支持一下作者\n"
                         << "wait " << setup.countdownSeconds + 1 << "\n"
                         << "click 广告视频/关闭广告\n"
                         << "dump " << (dir / "close.json").string() << "\n"
                         << "click-at 960 40\n"
                         << "dump " << (dir / "after.json").string() << "\n"
                         << "wait 1\n"
                         << "quit\n";
        bool window = !setup.display.empty();
        std::vector<std::string> argv = {
            TINGLI_PROGRAM, "--seed",           "11",       "--data-dir", (dir / "data").string(),
            "--assets",     TINGLI_TEST_ASSETS, "--script", s.string()};
        if (!window) argv.push_back("--headless");
        argv.insert(argv.end(), setup.args.begin(), setup.args.end());
        e2e::EnvChanges env = e2e::kHeadlessEnv;
        for (const char* name : {"TINGLI_ADS_SIM_EU", "TINGLI_ADS_SIM_CONSENT",
                                 "TINGLI_ADS_SIM_FAILED_LOADS", "TINGLI_SETTINGS"})
            env[name] = std::nullopt;
        env["TINGLI_ADS_SIM_LOAD_SECONDS"] = std::to_string(setup.loadSeconds);
        env["TINGLI_ADS_SIM_COUNTDOWN_SECONDS"] = std::to_string(setup.countdownSeconds);
        if (window) {
            env["DISPLAY"] = setup.display;
            env["SDL_VIDEODRIVER"] = "x11";
            env["SDL_AUDIODRIVER"] = "dummy";
            env["LSAN_OPTIONS"] = "exitcode=0";  // the X libraries' leaks, see expectClean
        }
        auto r = e2e::run(argv, env, dir, e2e::kTimeLimit);
        expectClean(r, window);

        Outcome o;
        o.atClose = dumpWithoutWall(dir / "close.json");
        o.after = dumpWithoutWall(dir / "after.json");
        std::istringstream err(r.err);
        const std::string folder = dir.string();
        for (std::string l; std::getline(err, l);) {
            for (auto at = l.find(folder); at != std::string::npos; at = l.find(folder))
                l.replace(at, folder.size(), "RUN");
            o.lines.push_back(l);
        }
        return o;
    }

    static Json dumpWithoutWall(const fs::path& file) {
        std::ifstream in(file);
        Json d = Json::parse(in, nullptr, false);
        if (d.is_discarded() || !d.is_object()) {
            ADD_FAILURE() << file << " is not a JSON object";
            return Json::object();
        }
        EXPECT_TRUE(d.contains("wall"));
        d.erase("wall");
        return d;
    }

    // The payout lies between the dump of the close's frame and the dump of the frame after it:
    // it ran in that next frame, once.
    static bool paidInTheFrameAfterTheClose(const Outcome& o) {
        long atClose = indexOf(o.lines, "dump written to RUN/close.json");
        long after = indexOf(o.lines, "dump written to RUN/after.json");
        long callback = indexOf(o.lines, "广告回调：首页::感谢");
        long thanks = indexOf(o.lines, "十分感谢");
        EXPECT_GE(atClose, 0);
        EXPECT_GE(after, 0);
        EXPECT_EQ(countOf(o.lines, "广告回调："), 1);
        EXPECT_EQ(countOf(o.lines, "十分感谢"), 1);
        EXPECT_EQ(countOf(o.lines, "Developer onAdVideoClosedEvent"), 1);
        EXPECT_LT(o.atClose.value("time", 0.0), o.after.value("time", 0.0));
        bool inTheNextFrame =
            atClose >= 0 && atClose < callback && callback < thanks && thanks < after;
        EXPECT_TRUE(inTheNextFrame) << "close dump " << atClose << ", payout " << callback
                                    << " and " << thanks << ", next dump " << after;
        return inTheNextFrame;
    }

    static long indexOf(const std::vector<std::string>& lines, const std::string& line) {
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
    }
    static long countOf(const std::vector<std::string>& lines, const std::string& fragment) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        });
    }
};

TEST_F(AdsRun, AWatchedVideoRepeatsExactlyWithTheSeedAndPaysInTheFrameAfterTheClose) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int runs;
        bool busy;  // every core kept busy meanwhile, the SDK's thread competing for one
    };
    const Case cases[] = {
        {"frames of 5 to 40 ms", {"--frame-ms", "5-40"}, 20, true},
        {"frames of 1/60 s", {}, 2, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<BusyThreads> load;
        if (c.busy) load.emplace();
        std::optional<Outcome> first;
        int paid = 0;
        for (int run = 1; run <= c.runs; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            Setup headless;
            headless.args = c.args;
            Outcome o = watchOnce(++n, headless);
            bool inTheNextFrame = paidInTheFrameAfterTheClose(o);
            paid += inTheNextFrame;
            if (!first) {
                first = std::move(o);
                continue;
            }
            EXPECT_EQ(o.atClose, first->atClose) << "the close's frame differs";
            EXPECT_EQ(o.after, first->after) << "the frame after the close differs";
            EXPECT_EQ(o.lines, first->lines) << "the log differs";
        }
        EXPECT_EQ(paid, c.runs);
    }
}

// The program ends in the frame that closes the video: the close is still delivered and its
// reward paid before the program goes, and the play count reaches the preferences file.
TEST_F(AdsRun, AVideoClosedAsTheProgramEndsIsStillPaid) {
    auto r = runProgram(
        {"--headless", "--seed", "11", "--script",
         script({"wait 4", "click 支持一下作者", "wait 6", "click 广告视频/关闭广告", "quit"})
             .string()},
        e2e::kHeadlessEnv);
    std::vector<std::string> lines;
    std::istringstream err(r.err);
    for (std::string l; std::getline(err, l);)
        lines.push_back(l);
    long closed = -1, thanks = indexOf(lines, "十分感谢");
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("Developer onAdVideoClosedEvent", 0) == 0) closed = static_cast<long>(i);
    EXPECT_GE(closed, 0) << r.err;
    EXPECT_GT(thanks, closed) << r.err;
    EXPECT_EQ(countOf(lines, "广告回调：首页::感谢"), 1) << r.err;
    std::ifstream in(scratch / "data" / "prefs.json");
    Json prefs = Json::parse(in, nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << "no preferences written";
    EXPECT_EQ(prefs["ints"].value("广告播放次数", 0), 1) << prefs.dump();
}

// In a window the same code runs on the real clock: the reward still comes in the frame after
// the close.
TEST_F(AdsRun, InAWindowTheRewardComesInTheFrameAfterTheCloseToo) {
    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    Setup window;
    window.display = x.display();
    window.loadSeconds = 1;
    window.countdownSeconds = 1;
    Outcome o = watchOnce(1, window);
    paidInTheFrameAfterTheClose(o);
}

}  // namespace
