// The real program on a hostile answer log: a pipe, a link to a device or a folder in its place,
// and logs holding rows the game cannot have written (made here with SQLite). The weak-spots
// screen, the exercises' weak spots and a practice round open without a wait or a crash, and no
// text they show holds a figure that cannot be true.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The names of the keyboard's 25 keys, F3 to F5.
std::set<std::string> keyNames() {
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::set<std::string> out;
    for (int midi = 53; midi <= 77; ++midi)
        out.insert(std::string(names[midi % 12]) + std::to_string(midi / 12 - 1));
    return out;
}

class HostileAnswerLog : public e2e::ProgramRun {
  protected:
    fs::path log() const { return scratch / "data" / "answers.sqlite3"; }

    // The weak-spots screen, the exercises' weak spots, then a practice round, each dumped.
    e2e::RunResult openTheScreens() {
        for (const char* f : {"weak.json", "exercises.json", "practice.json"})
            fs::remove(scratch / f);
        auto lines = script({"wait 0.3", "click 首页/弱项分析", "wait 0.5",
                             "dump " + (scratch / "weak.json").string(), "click 弱项分析/练习弱项",
                             "wait 0.5", "dump " + (scratch / "exercises.json").string(),
                             "click 练习弱项/返回", "wait 0.3", "click 弱项分析/弱项练习",
                             "wait 0.5", "dump " + (scratch / "practice.json").string(), "quit"});
        std::vector<std::string> argv = {TINGLI_PROGRAM,
                                         "--data-dir",
                                         (scratch / "data").string(),
                                         "--assets",
                                         TINGLI_TEST_ASSETS,
                                         "--headless",
                                         "--seed",
                                         "4",
                                         "--script",
                                         lines.string()};
        e2e::EnvChanges env = e2e::kHeadlessEnv;
        for (const char* k : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.try_emplace(k, std::nullopt);
        // The watchdog: a run that waits for ever fails at the limit instead of blocking.
        auto r = e2e::run(argv, env, scratch, e2e::kTimeLimit);
        EXPECT_FALSE(r.timedOut) << "still running after " << e2e::kTimeLimit << " s:\n" << r.err;
        EXPECT_EQ(r.signal, 0) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const char* bad : {"runtime error", "AddressSanitizer", "script line"})
            EXPECT_EQ((r.err + r.out).find(bad), std::string::npos) << r.err << r.out;
        EXPECT_NE(r.out.find("script done"), std::string::npos) << r.out;
        return r;
    }

    // Every text of the three dumps.
    std::vector<std::string> shownTexts() {
        std::vector<std::string> out;
        for (const char* f : {"weak.json", "exercises.json", "practice.json"}) {
            std::ifstream in(scratch / f);
            if (!in) {
                ADD_FAILURE() << f << " was not dumped";
                continue;
            }
            const json d = json::parse(in);
            for (const json& o : d.at("objects"))
                if (o.contains("text")) out.push_back(o.at("text").get<std::string>());
        }
        return out;
    }

    void sql(const std::string& text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(log().c_str(), &db), SQLITE_OK);
        char* msg = nullptr;
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &msg), SQLITE_OK)
            << (msg ? msg : "") << "\n"
            << text;
        sqlite3_free(msg);
        sqlite3_close(db);
    }
};

bool digit(char c) {
    return c >= '0' && c <= '9';
}
bool letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// The number whose digits end just before `end`, or -1.
long long numberBefore(const std::string& t, size_t end) {
    size_t b = end;
    while (b > 0 && digit(t[b - 1]))
        --b;
    return b == end ? -1 : std::stoll(t.substr(b, end - b));
}

// No share outside 0-100%, no negative count, no note name the keyboard does not have.
void expectPossibleTexts(const std::vector<std::string>& texts) {
    static const std::set<std::string> keys = keyNames();
    bool anyFigure = false;
    for (const auto& t : texts) {
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '%') {
                EXPECT_LE(numberBefore(t, i), 100) << t;
                anyFigure = true;
            }
            if (t.compare(i, 4, " 次") == 0) {
                EXPECT_LT(numberBefore(t, i), 1000) << t;
            }
            const bool wordStart = i == 0 || (!letter(t[i - 1]) && t[i - 1] != '#');
            if (t[i] == '-' && i + 1 < t.size() && digit(t[i + 1]) &&
                (i == 0 || !(letter(t[i - 1]) || digit(t[i - 1]))))
                ADD_FAILURE() << "a negative figure in: " << t;
            if (t[i] >= 'A' && t[i] <= 'G' && wordStart) {
                size_t j = i + 1;
                if (j < t.size() && t[j] == '#') ++j;
                if (j < t.size() && t[j] == '-') ++j;
                size_t d = j;
                while (j < t.size() && digit(t[j]))
                    ++j;
                if (j > d) {
                    EXPECT_TRUE(keys.count(t.substr(i, j - i)))
                        << t.substr(i, j - i) << " in: " << t;
                }
            }
        }
        EXPECT_EQ(t.find('?'), std::string::npos) << t;
    }
    EXPECT_TRUE(anyFigure) << "no figure shown at all";
}

// The figures the screens show of the log's 30 good answers of level 3 (6 heard as 8 once).
const char* const kGoodRows =
    "INSERT INTO day_levels VALUES(-1,'pitch',3,30,29);"
    "INSERT INTO day_items VALUES(-1,'pitch',5,30,0,0),(-1,'pitch',6,30,1,0),"
    "(-1,'pitch',7,30,0,0),(-1,'pitch',8,0,0,1);"
    "INSERT INTO day_pairs VALUES(-1,6,8,1);"
    "INSERT INTO day_levels VALUES(-1,'interval',1,4,3);"
    "INSERT INTO day_items VALUES(-1,'interval',3,4,1,0),(-1,'interval',4,0,0,1);"
    "INSERT INTO day_exercise_pairs VALUES(-1,'interval',3,4,1);";

struct Impossible {
    const char* what;
    const char* sql;
};
const Impossible kImpossible[] = {
    {"a confusion key below the keyboard", "INSERT INTO day_pairs VALUES(-1,-53,1,5)"},
    {"a confusion key above the keyboard", "INSERT INTO day_pairs VALUES(-1,30,2,5)"},
    {"a negative review box", "INSERT OR REPLACE INTO schedule VALUES('pitch',5,-1,0)"},
    {"a review due at the end of the clock",
     "INSERT OR REPLACE INTO schedule VALUES('pitch',6,5,9223372036854775807)"},
    {"a negative count of answers", "UPDATE day_levels SET answers=-55 WHERE level=3"},
    {"more passed than answered", "INSERT INTO day_levels VALUES(-1,'pitch',2,1,2)"},
    {"a confusion far above its misses", "INSERT INTO day_pairs VALUES(-1,7,8,1000)"},
    {"a confusion of a key the keyboard has not", "INSERT INTO day_pairs VALUES(-1,34,5,1)"},
    {"an exercise at 125%", "UPDATE day_exercise_pairs SET n=5"},
    {"an exercise item at the end of int",
     "INSERT INTO day_exercise_pairs VALUES(-1,'chord',"
     "-2147483648,1,3)"},
    {"a NULL key",
     "DROP TABLE day_pairs; CREATE TABLE day_pairs(day, played_key, picked_key, n);"
     "INSERT INTO day_pairs VALUES(-1,NULL,3,4),(-1,6,8,1)"},
};

}  // namespace

// Each impossible row beside 30 good answers: the screens open, practice draws, nothing shown
// is impossible, and the rows left out are counted in one line.
TEST_F(HostileAnswerLog, ImpossibleRowsNeitherCrashTheScreensNorShowUp) {
    // The log as the game makes it: its first start.
    {
        auto lines = script({"quit"});
        auto r = runProgram({"--headless", "--script", lines.string()}, e2e::kHeadlessEnv);
        ASSERT_TRUE(fs::is_regular_file(log())) << r.err;
    }
    sql(kGoodRows);
    ASSERT_FALSE(HasFailure());
    const fs::path pristine = scratch / "pristine.sqlite3";
    fs::copy_file(log(), pristine);
    for (const auto& c : kImpossible) {
        SCOPED_TRACE(c.what);
        fs::remove(log());
        fs::copy_file(pristine, log(), fs::copy_options::overwrite_existing);
        sql(c.sql);
        auto r = openTheScreens();
        auto texts = shownTexts();
        expectPossibleTexts(texts);
        // The good figures are still there.
        bool level3 = false;
        for (const auto& t : texts)
            if (t.find("3音 97%") != std::string::npos) level3 = true;
        if (std::string(c.what) != "a negative count of answers") {
            EXPECT_TRUE(level3);
        }
        EXPECT_NE(r.err.find("rows the game cannot have written; they are left out"),
                  std::string::npos)
            << r.err;
        if (HasFailure()) break;
    }
}

// A pipe, a link to a device, a folder as the log: the game names it once, moves it aside by
// its name, keeps a new log and its screens open at once.
TEST_F(HostileAnswerLog, APipeALinkToADeviceOrAFolderAsTheLogDoesNotHoldUpTheGame) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* says;
        fs::file_type aside;
    } cases[] = {
        {"a named pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); },
         "it is a named pipe (FIFO)", fs::file_type::fifo},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "it is a symbolic link to a character device (/dev/zero)", fs::file_type::symlink},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); },
         "it is a folder, not a file", fs::file_type::directory},
    };
    // A machine where an older game ran as root may have them already: none may come now.
    std::set<std::string> devZeroBefore;
    for (const char* tail : {"-wal", "-shm", "-journal"})
        if (fs::exists("/dev/zero" + std::string(tail))) devZeroBefore.insert(tail);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch / "data");
        fs::create_directories(scratch / "data");
        c.make(log());
        auto r = openTheScreens();
        const std::string line = "tingli: answer log " + log().string() + ": " + c.says +
                                 "; moved it to " + log().string() + ".not-a-file-";
        EXPECT_EQ(e2e::linesWith(r.err, line), 1u) << r.err;
        EXPECT_EQ(e2e::linesWith(r.err, "answer log"), 1u) << r.err;
        fs::file_type found = fs::file_type::none;
        for (auto& e : fs::directory_iterator(scratch / "data"))
            if (e.path().filename().string().starts_with("answers.sqlite3.not-a-file-"))
                found = e.symlink_status().type();
        EXPECT_EQ(found, c.aside);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log())));
        for (const char* tail : {"-wal", "-shm", "-journal"})
            EXPECT_EQ(fs::exists("/dev/zero" + std::string(tail)), devZeroBefore.count(tail))
                << "/dev/zero" << tail;
    }
}
