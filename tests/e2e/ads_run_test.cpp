// Rewarded videos in the real program, headless on the virtual clock: a scripted watch of the home
// screen's video, run again and again with one seed, repeats exactly (dumps and log) and pays its
// reward in the frame after the close every time, also while every core is busy.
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

    // One run in a folder of its own (a fresh data folder each time: the play count is kept).
    Outcome watchOnce(int n, const std::vector<std::string>& extraArgs) {
        fs::path dir = scratch / ("run-" + std::to_string(n));
        fs::create_directories(dir / "data");
        // The load takes 3 s, the countdown 5 s (the simulated SDK's defaults). "click-at" on the
        // bare background takes exactly one frame, so the second dump is of the frame after the
        // close.
        fs::path s = dir / "script.txt";
        std::ofstream(s) << "wait 3.5\n"
                            "click 支持一下作者\n"
                            "wait 5.5\n"
                            "click 广告视频/关闭广告\n"
                            "dump "
                         << (dir / "close.json").string()
                         << "\n"
                            "click-at 960 40\n"
                            "dump "
                         << (dir / "after.json").string()
                         << "\n"
                            "wait 1\n"
                            "quit\n";
        std::vector<std::string> argv = {
            TINGLI_PROGRAM,          "--headless", "--seed",           "11",       "--data-dir",
            (dir / "data").string(), "--assets",   TINGLI_TEST_ASSETS, "--script", s.string()};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        e2e::EnvChanges env = e2e::kHeadlessEnv;
        for (const char* name : {"TINGLI_ADS_SIM_LOAD_SECONDS", "TINGLI_ADS_SIM_COUNTDOWN_SECONDS",
                                 "TINGLI_ADS_SIM_EU", "TINGLI_ADS_SIM_CONSENT",
                                 "TINGLI_ADS_SIM_FAILED_LOADS", "TINGLI_SETTINGS"})
            env[name] = std::nullopt;
        auto r = e2e::run(argv, env, dir, e2e::kTimeLimit);
        expectClean(r, false);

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
            Outcome o = watchOnce(++n, c.args);
            // The payout lies between the dump of the close's frame and the dump of the frame
            // after it: it ran in that next frame.
            long atClose = indexOf(o.lines, "dump written to RUN/close.json");
            long after = indexOf(o.lines, "dump written to RUN/after.json");
            long callback = indexOf(o.lines, "广告回调：首页::感谢");
            long thanks = indexOf(o.lines, "十分感谢");
            ASSERT_GE(atClose, 0);
            ASSERT_GE(after, 0);
            EXPECT_EQ(countOf(o.lines, "广告回调："), 1);
            EXPECT_EQ(countOf(o.lines, "十分感谢"), 1);
            EXPECT_EQ(countOf(o.lines, "Developer onAdVideoClosedEvent"), 1);
            bool inTheNextFrame = atClose < callback && callback < thanks && thanks < after;
            EXPECT_TRUE(inTheNextFrame) << "close dump " << atClose << ", payout " << callback
                                        << " and " << thanks << ", next dump " << after;
            paid += inTheNextFrame;
            EXPECT_LT(o.atClose.value("time", 0.0), o.after.value("time", 0.0));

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

}  // namespace
