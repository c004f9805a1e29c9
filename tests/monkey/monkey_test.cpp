// Monkey runs of the real (sanitized) program: seeded random clicks, keys and waits over every
// screen with frames of 5 to 50 ms, failing on a crash, a sanitizer report, a hang or a record
// that does not read back; and the same program killed at random moments while it saves, its
// record whole after each kill and nothing lost. Longer runs: see the options below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/process.h"
#include "monkey_controls.h"
#include "monkey_script.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Sizes of the runs, each from an environment variable when set (README: "Monkey runs").
int option(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return (*end == '\0' && n >= 0 && n <= 1'000'000) ? static_cast<int>(n) : fallback;
}

const int kChains = option("TINGLI_MONKEY_CHAINS", 4);       // data folders played in parallel
const int kRuns = option("TINGLI_MONKEY_RUNS", 10);          // program runs on each folder in turn
const int kActions = option("TINGLI_MONKEY_ACTIONS", 1500);  // script lines of each run
const int kKills = option("TINGLI_MONKEY_KILLS", 40);        // kill -9s during saves
const int kSeed = option("TINGLI_MONKEY_SEED", 1);
constexpr double kHang = 120;  // wall seconds after which a run counts as hung

// What a player's record holds, to see that nothing of it is ever lost.
struct Record {
    std::map<std::string, std::pair<int, int>> runs;  // key -> best pitch, best rhythm level
    std::set<std::string> open;                       // "音感关卡/4", ... for unlocked levels
};

// Reads `file` with the save tool; false with the reason in `why` when it does not read.
bool readRecord(const fs::path& file, const fs::path& scratch, Record& out, std::string& why) {
    auto r = e2e::run({TINGLI_SAVE_TOOL, "show", file.string()}, {}, scratch, 60);
    if (r.exitCode != 0) {
        why = "tingli-save show exits " + std::to_string(r.exitCode) + ": " + r.err;
        return false;
    }
    try {
        auto j = json::parse(r.out);
        out = {};
        for (auto& run : j.at("闯关字典"))
            out.runs[run.at("键").get<std::string>()] = {run.at("音感测试最高成绩").get<int>(),
                                                         run.at("节奏感测试最高成绩").get<int>()};
        for (const char* test : {"音感关卡", "节奏感关卡"})
            for (auto& [level, open] : j.at(test).items())
                if (open.get<bool>()) out.open.insert(std::string(test) + "/" + level);
    } catch (const std::exception& e) {
        why = std::string("the save tool's JSON: ") + e.what();
        return false;
    }
    return true;
}

// What of `before` is missing or worse in `after`, one line each; empty when nothing is lost.
std::string lost(const Record& before, const Record& after) {
    std::string s;
    for (auto& [key, best] : before.runs) {
        auto it = after.runs.find(key);
        if (it == after.runs.end())
            s += "run " + key + " is gone\n";
        else if (it->second.first < best.first || it->second.second < best.second)
            s += "run " + key + " lost points\n";
    }
    for (auto& level : before.open)
        if (!after.open.count(level)) s += level + " is locked again\n";
    return s;
}

// The temporary files of writes in `dir` (none may outlive a clean run).
std::vector<std::string> temporaries(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".tmp-") != std::string::npos)
            names.push_back(e.path().filename().string());
    return names;
}

// What in a program's stderr shows a fault: sanitizer reports and unreadable files of its own.
std::string faultIn(const std::string& err) {
    for (const char* bad :
         {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error",
          "is unreadable", "corrupt", "std::terminate", "terminate called"})
        if (err.find(bad) != std::string::npos) return bad;
    return {};
}

class Monkey : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        scratch = fs::temp_directory_path() /
                  ("tingli-monkey-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(scratch);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(scratch, ec);  // kept for a look when something failed
    }

    // The program on `data` with a script of `lines`, headless, frames of 5 to 50 ms.
    e2e::RunResult play(const fs::path& data, const fs::path& dir, std::uint64_t seed,
                        const std::vector<std::string>& lines, double limit,
                        const std::function<bool()>& killWhen = {}) {
        fs::path file = dir / ("script-" + std::to_string(seed) + ".txt");
        {
            std::ofstream out(file);
            for (auto& l : lines)
                out << l << "\n";
        }
        return e2e::run({TINGLI_PROGRAM, "--headless", "--data-dir", data.string(), "--assets",
                         TINGLI_TEST_ASSETS, "--seed", std::to_string(seed), "--frame-ms", "5-50",
                         "--script", file.string()},
                        {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, dir, limit,
                        killWhen);
    }

    fs::path scratch;
};

// The screens and buttons of the templates, read once: the scripts click them, the runs must
// show every screen.
const monkey::Controls& controls() {
    static const monkey::Controls c = monkey::controls(TINGLI_TEST_ASSETS);
    return c;
}

// The exercises, as the exercise screen's title names them, and the captions of a practice round
// of their weak spots on its level line.
const std::vector<std::string> kExercises = {"音程", "和弦", "音阶", "调内音级", "旋律听写"};
const std::vector<std::string> kPracticeCaptions = {"弱项练习", "练习：作答不到30次，均匀出题"};

// The Chinese text of an English one from po/en.po (a run that chose English shows that), the
// text itself otherwise.
std::string chinese(const std::string& text) {
    static const std::map<std::string, std::string> back = [] {
        std::map<std::string, std::string> m;
        std::ifstream in(TINGLI_PO_EN);
        std::string line, id;
        auto quoted = [](const std::string& l, const char* key) -> std::optional<std::string> {
            const std::string k = std::string(key) + " \"";
            if (l.rfind(k, 0) != 0 || l.size() < k.size() + 1 || l.back() != '"') return {};
            return l.substr(k.size(), l.size() - k.size() - 1);
        };
        while (std::getline(in, line)) {
            if (auto i = quoted(line, "msgid"))
                id = *i;
            else if (auto s = quoted(line, "msgstr"); s && !id.empty() && !s->empty())
                m.emplace(*s, id);
        }
        return m;
    }();
    auto it = back.find(text);
    return it == back.end() ? text : it->second;
}

// The screens a dump shows: panels by their template's path, the video by its overlay, an
// exercise as "练习/NAME" by its screen's title and a practice round of its weak spots as
// "练习弱项/NAME" by that screen's level line.
std::set<std::string> screensIn(const fs::path& dump) {
    std::set<std::string> seen;
    std::ifstream in(dump);
    if (!in) return seen;
    auto j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("objects") || !j["objects"].is_array()) return seen;
    std::set<long long> exerciseScreens;  // ids of the shown exercise screens
    auto text = [](const json& o, const char* key) {
        return o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
    };
    for (auto& o : j["objects"]) {
        auto name = text(o, "name");
        if (name.rfind("UI/", 0) == 0 && name != "UI/画布") seen.insert(name);
        if (name == "广告视频") seen.insert(name);
        if ((name == "UI/练习/练习" || name == "UI/练习/听写") && o.contains("id") &&
            o["id"].is_number_integer())
            exerciseScreens.insert(o["id"].get<long long>());
    }
    for (long long screen : exerciseScreens) {
        std::string title, level;
        for (auto& o : j["objects"]) {
            if (!o.contains("parent") || !o["parent"].is_number_integer() ||
                o["parent"].get<long long>() != screen)
                continue;
            if (text(o, "name") == "标题") title = chinese(text(o, "text"));
            if (text(o, "name") == "关卡") level = chinese(text(o, "text"));
        }
        if (std::find(kExercises.begin(), kExercises.end(), title) == kExercises.end()) continue;
        seen.insert("练习/" + title);
        if (std::find(kPracticeCaptions.begin(), kPracticeCaptions.end(), level) !=
            kPracticeCaptions.end())
            seen.insert("练习弱项/" + title);
    }
    return seen;
}

// What every long enough run must have shown: every screen of the templates, the video, each
// exercise and a practice round of each exercise's weak spots.
std::vector<std::string> requiredScreens() {
    std::vector<std::string> r;
    for (auto& p : controls().panels)
        r.push_back(p.path);
    r.push_back("广告视频");
    for (auto& e : kExercises)
        r.push_back("练习/" + e);
    for (auto& e : kExercises)
        r.push_back("练习弱项/" + e);
    return r;
}

TEST_F(Monkey, SeededRunsOverEveryScreenLeaveNoCrashHangReportOrLostRecord) {
    std::mutex m;
    std::vector<std::string> faults;
    std::map<std::string, int> seen;      // screen -> dumps that showed it
    std::map<std::string, int> seenRuns;  // screen -> runs that showed it
    int dumpsRead = 0;
    std::vector<double> times;  // wall seconds of each run
    int runs = 0, scriptErrors = 0;
    size_t recorded = 0;  // challenge runs in the chains' records at their end
    auto chain = [&](int c) {
        fs::path dir = scratch / ("chain-" + std::to_string(c)), data = dir / "data";
        fs::create_directories(data);
        Record before;
        for (int r = 0; r < kRuns; ++r) {
            const std::uint64_t seed = static_cast<std::uint64_t>(kSeed) * 100000 +
                                       static_cast<std::uint64_t>(c) * 1000 + r;
            const std::string dumps = (dir / "dump").string();
            auto result = play(
                data, dir, seed,
                monkey::script(seed, kActions, controls(), monkey::Bias::everywhere, 20, dumps),
                kHang);
            std::string fault;
            if (result.timedOut)
                fault = "hung (still running after " + std::to_string(int(kHang)) + " s)";
            else if (result.signal)
                fault = "killed by signal " + std::to_string(result.signal);
            else if (result.exitCode != 0 && result.exitCode != 3)
                fault = "exit status " + std::to_string(result.exitCode);
            else if (auto bad = faultIn(result.err); !bad.empty())
                fault = "stderr has \"" + bad + "\"";
            else if (result.out.find(result.exitCode == 0
                                         ? ", script done"
                                         : ", script with errors") == std::string::npos)
                fault = "the script did not run to its end";
            std::map<std::string, int> shown;
            int read = 0;
            for (int d = 1; d <= kActions / 20; ++d) {
                fs::path dump = dumps + "-" + std::to_string(d) + ".json";
                if (!fs::exists(dump)) continue;
                ++read;
                for (auto& screen : screensIn(dump))
                    ++shown[screen];
                fs::remove(dump);
            }
            Record after;
            std::string why;
            if (fault.empty() && fs::exists(data / "cd.txt")) {
                if (!readRecord(data / "cd.txt", dir, after, why))
                    fault = "the record does not read back: " + why;
                else if (auto gone = lost(before, after); !gone.empty())
                    fault = "the record lost:\n" + gone;
            }
            if (fault.empty())
                if (auto left = temporaries(data); !left.empty())
                    fault = "a clean run left " + left.front();
            std::lock_guard lock(m);
            ++runs;
            scriptErrors += result.exitCode == 3;
            dumpsRead += read;
            for (auto& [screen, n] : shown) {
                seen[screen] += n;
                ++seenRuns[screen];
            }
            times.push_back(result.seconds);
            if (!fault.empty()) {
                faults.push_back("seed " + std::to_string(seed) + " on " + data.string() + ": " +
                                 fault + "\nstderr:\n" + result.err.substr(0, 4000));
                return;  // the folder is kept as it is for a look
            }
            before = std::move(after);
        }
        std::lock_guard lock(m);
        recorded += before.runs.size();
    };
    std::vector<std::thread> threads;
    for (int c = 0; c < kChains; ++c)
        threads.emplace_back(chain, c);
    for (auto& t : threads)
        t.join();
    for (auto& f : faults)
        ADD_FAILURE() << f;
    std::sort(times.begin(), times.end());
    std::cout << runs << " runs of " << kActions << " actions, " << faults.size() << " faulty, "
              << scriptErrors << " with script lines that found no button; " << recorded
              << " challenge runs recorded; " << seen.size() << " screens seen; a run took "
              << (times.empty() ? 0 : times[times.size() / 2]) << " s (median), "
              << (times.empty() ? 0 : times.back()) << " s at most\n";
    // The share of the dumps (one every 20 actions) that showed each screen, and in how many runs.
    const auto required = requiredScreens();
    std::set<std::string> listed(required.begin(), required.end());
    for (auto& [screen, n] : seen)
        listed.insert(screen);
    for (auto& screen : listed) {
        const int n = seen.count(screen) ? seen[screen] : 0;
        std::printf("  %6.2f%%  %5d dumps  %3d runs  %s\n", dumpsRead ? 100.0 * n / dumpsRead : 0.0,
                    n, seenRuns[screen], screen.c_str());
    }
    if (kRuns * kChains * kActions >= 4000) {  // enough play to have reached every screen
        for (auto& screen : required)
            EXPECT_TRUE(seen.count(screen)) << "no monkey run reached " << screen;
    }
}

// A record of `n` runs for the save tool, so that a save takes long enough to be killed in.
json bigRecord(int n) {
    json runs = json::array();
    for (int i = 0; i < n; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "2025%02d%02d-%02d:%02d", 1 + i / 40320 % 12,
                      1 + i / 1440 % 28, i / 60 % 24, i % 60);
        runs.push_back({{"键", key},
                        {"创建时间", key},
                        {"音感测试最高成绩", i % 11},
                        {"节奏感测试最高成绩", i % 7}});
    }
    json levels = json::object();
    for (int l = 1; l <= 10; ++l)
        levels[std::to_string(l)] = l <= 3;
    return {{"音感关卡", levels},
            {"节奏感关卡", levels},
            {"闯关字典", runs},
            {"当前闯关索引", nullptr}};
}

TEST_F(Monkey, KilledAtRandomMomentsTheRecordStaysWholeAndNothingIsLost) {
    fs::path data = scratch / "data";
    fs::create_directories(data);
    {
        std::ofstream(scratch / "record.json") << bigRecord(20000).dump();
        auto w = e2e::run({TINGLI_SAVE_TOOL, "write", (scratch / "record.json").string(),
                           (data / "cd.txt").string()},
                          {}, scratch, 60);
        ASSERT_EQ(w.exitCode, 0) << w.err;
    }
    Record before;
    std::string why;
    ASSERT_TRUE(readRecord(data / "cd.txt", scratch, before, why)) << why;
    const size_t seeded = before.runs.size();
    std::mt19937_64 rng(static_cast<std::uint64_t>(kSeed));
    int killed = 0, ended = 0, leftOver = 0;
    for (int k = 0; k < kKills; ++k) {
        const std::uint64_t seed = static_cast<std::uint64_t>(kSeed) * 100000 + 50000 + k;
        // Every other start is killed at a random moment, the others while the record is being
        // written: a few milliseconds after its temporary file appears.
        const double at = 0.05 + static_cast<double>(rng() % 1150) / 1000;  // 0.05 to 1.2 s
        const auto stale = temporaries(data);  // left by earlier kills, removed at the start
        auto fresh = [&] {
            std::vector<std::string> names;
            for (auto& name : temporaries(data))
                if (name.rfind("cd.txt.tmp-", 0) == 0 &&
                    std::find(stale.begin(), stale.end(), name) == stale.end())
                    names.push_back(name);
            return names;
        };
        int polls = -1;
        const int waitPolls = static_cast<int>(rng() % 8);
        std::function<bool()> inWrite = [&] {
            if (polls < 0 && !fresh().empty()) polls = 0;
            return polls >= 0 && polls++ >= waitPolls;
        };
        auto r =
            play(data, scratch, seed, monkey::script(seed, 300, controls(), monkey::Bias::saving),
                 k % 2 ? 30 : at, k % 2 ? inWrite : std::function<bool()>{});
        if (r.timedOut) {
            ++killed;
        } else {
            ++ended;
            ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 3)
                << "seed " << seed << ": exit " << r.exitCode << " signal " << r.signal << "\n"
                << r.err;
            ASSERT_EQ(faultIn(r.err), "") << "seed " << seed << ":\n" << r.err;
        }
        Record after;
        ASSERT_TRUE(readRecord(data / "cd.txt", scratch, after, why))
            << "after kill " << k + 1 << " (seed " << seed << ", at " << at << " s): " << why;
        ASSERT_EQ(lost(before, after), "") << "after kill " << k + 1 << " (seed " << seed << ")";
        leftOver += static_cast<int>(fresh().size());
        before = std::move(after);
    }
    // The next start takes the lock the killed copies held and clears what their writes left.
    auto clean = e2e::run({TINGLI_PROGRAM, "--headless", "--data-dir", data.string(), "--assets",
                           TINGLI_TEST_ASSETS, "--frames", "30"},
                          {{"DISPLAY", std::nullopt}}, scratch, 60);
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(temporaries(data), std::vector<std::string>{});
    Record last;
    ASSERT_TRUE(readRecord(data / "cd.txt", scratch, last, why)) << why;
    EXPECT_EQ(lost(before, last), "");
    std::cout << kKills << " starts: " << killed << " killed, " << ended << " ended first; "
              << last.runs.size() - seeded << " runs added to the " << seeded << " seeded; "
              << leftOver << " writes cut off (their temporary left), " << temporaries(data).size()
              << " after the next start\n";
    if (kKills >= 20) {
        EXPECT_GT(last.runs.size(), seeded) << "the killed copies never saved";
    }
}

}  // namespace
