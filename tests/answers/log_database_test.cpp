// The answer log's database: answers read back field by field, the export through tingli-save,
// the figures of small fixtures of known answers, and a log of version 1 brought up to date.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

#include "answer_fixture.h"
#include "engine/storage/atomic_file.h"
#include "services/作答库.h"

using namespace answers_test;

namespace {

// Gives each test a fresh temporary folder holding one log file under the name the game uses. Most
// tests write known answers through 作答库 and then compare what another path gives back: a read-only
// reopen, the CSV from the export tool, or the figures from 统计. Some use raw SQLite instead, to
// store rows 作答库 would not write or to build an old schema. Connections sit in inner scopes so
// that one is closed before the next program opens the file.
class AnswerLog : public ::testing::Test {
  protected:
    void SetUp() override { dir = testsupport::makeTempDir("answers"); }
    // The error_code overload keeps a folder that cannot be removed from throwing out of the
    // teardown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path() const { return (dir / 作答库::文件名).string(); }
    fs::path dir;
};

// An answer with its optional fields filled in, so that a column dropped or swapped on the way to
// the file or the CSV shows up. It is a failed one: key 7 was played and 8 picked.
作答 everyField() {
    作答 a = pitch({3, 7, 15}, {3, 8, 15}, kNow + 250);
    a.模式 = 作答模式::自由体验;
    a.音色 = "钢琴, \"grand\"\nbright";  // needs quoting in CSV
    a.重播 = 2;
    a.复活 = true;
    a.用时毫秒 = 1830;
    return a;
}

}  // namespace

// The answers are written by one connection and read by a second, read-only one, so the comparison
// is with what reached the file. The pair covers both tests, three modes' worth of differing
// fields and a response time both set and absent.
TEST_F(AnswerLog, AnswersReadBackWithEveryFieldAndTheFileIsInWalModeAtTheCurrentVersion) {
    作答 r = rhythm({{0, 1}, {2, 5}, {2, 16}}, {{0, 1}, {1, 3}}, 4, kNow - kDay);
    r.模式 = 作答模式::练习;
    // No response time at all, which has to come back as an empty optional and not as 0.
    r.用时毫秒.reset();
    {
        作答库 log;
        ASSERT_TRUE(log.打开(path()));
        ASSERT_TRUE(log.写入(everyField()));
        ASSERT_TRUE(log.写入(r));
        EXPECT_EQ(log.版本(), 作答库::当前版本);
    }
    作答库 log;
    ASSERT_TRUE(log.打开(path(), true));
    std::vector<std::pair<int64_t, 作答>> got;
    ASSERT_TRUE(log.遍历([&](int64_t id, const 作答& a) { got.emplace_back(id, a); }));
    ASSERT_EQ(got.size(), 2u);
    const 作答 want[] = {everyField(), r};
    for (size_t i = 0; i < 2; ++i) {
        const 作答& a = got[i].second;
        const 作答& w = want[i];
        // Ids count from 1 in writing order, and 遍历 hands the rows over in that order.
        EXPECT_EQ(got[i].first, int64_t(i + 1));
        EXPECT_EQ(a.时间毫秒, w.时间毫秒);
        EXPECT_EQ(a.测试, w.测试);
        EXPECT_EQ(a.模式, w.模式);
        EXPECT_EQ(a.关卡, w.关卡);
        EXPECT_EQ(a.音色, w.音色);
        EXPECT_EQ(a.播放, w.播放);
        EXPECT_EQ(a.回答, w.回答);
        EXPECT_EQ(a.通过, w.通过);
        EXPECT_EQ(a.重播, w.重播);
        EXPECT_EQ(a.复活, w.复活);
        EXPECT_EQ(a.用时毫秒, w.用时毫秒);
    }
    // The journal mode is kept in the file: another program sees WAL too.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    // The statement goes before its connection: sqlite3_close refuses with SQLITE_BUSY while one
    // is unfinalized.
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(AnswerLog, TheExportIsCsvThatReadsBackToTheAnswers) {
    {
        作答库 log;
        ASSERT_TRUE(log.打开(path()));
        ASSERT_TRUE(log.写入(everyField()));
        ASSERT_TRUE(log.写入(rhythm({{0, 1}, {2, 5}}, {{0, 1}, {1, 3}}, 2, kNow)));
    }
    auto r = runTool("answers " + dir.string() + " --csv");
    ASSERT_EQ(r.status, 0) << r.out;
    auto rows = parseCsv(r.out);
    // The header and two answers. The line break inside the first timbre must not split its row,
    // or there would be four.
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"id", "when", "test", "mode", "level", "timbre",
                                                 "played", "answered", "passed", "replays",
                                                 "revived", "response_ms"}));
    // Key masks come out as key numbers parted by spaces, and the 250 ms added to kNow as the
    // fraction of the time.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "2024-10-04T12:00:00.250Z", "pitch", "free",
                                                 "3", "钢琴, \"grand\"\nbright", "3 7 15", "3 8 15",
                                                 "0", "2", "1", "1830"}));
    // A drum without marks keeps its label, as in "hat:", so the three drums stay in fixed places.
    // An absent response time is an empty field, distinct from 0.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "2024-10-04T12:00:00.000Z", "rhythm",
                                                 "challenge", "2", "", "clap:1 hat: kick:5",
                                                 "clap:1 hat:3 kick:", "0", "0", "0", ""}));
}

TEST_F(AnswerLog, TheExportRefusesAMissingOrForeignLogWithOneLine) {
    struct Case {
        const char* what;
        std::string content;  // empty: no file
        const char* says;
    } cases[] = {{"no log", "", "no answer log there"},
                 {"not a database", "hello, this is not SQLite", "corrupt"}};
    for (const auto& c : cases) {
        // Clears what the previous case left; removing a file that is not there is no error.
        fs::remove(path());
        if (!c.content.empty()) testsupport::writeFile(path(), c.content);
        auto r = runTool("answers " + dir.string() + " --csv");
        EXPECT_EQ(r.status, 1) << c.what;
        // This also rules out empty output, which the next check alone would let through: find
        // gives npos, and size() - 1 wraps to the same value.
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << ": " << r.out;
        // The first line break must be the last character, so the message is exactly one finished
        // line.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << c.what << ": one line: " << r.out;
    }
    // Wrong usage exits with 2, apart from the 1 of a log that cannot be exported.
    EXPECT_EQ(runTool("answers " + dir.string()).status, 2) << "--csv is required";
}

// Rows the game never writes go out as they are stored: a test or mode it does not know is not
// read as pitch or a challenge, numbers past 32 bits are not cut, and times at either end of the
// range keep their sign and three millisecond digits.
TEST_F(AnswerLog, TheExportPrintsWhatTheLogStores) {
    {
        // Opened and closed only to create the current tables, which the raw inserts below then
        // fill.
        作答库 log;
        ASSERT_TRUE(log.打开(path()));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    // The values follow the column order of the answers table, ending in played, answered, passed,
    // replays, revived and response_ms. The large ones are past 32 bits: 1099511627776 is 2^40 and
    // 8589934592 is 2^33.
    const char* rows =
        "INSERT INTO answers VALUES(1, -9223372036854775808, 'banjo', 'marathon', 1099511627776,"
        " '', 1099511627776, 3, 1, 5000000000, 0, 8589934592);"
        "INSERT INTO answers VALUES(2, 9223372036854775807, 'pitch', 'free', 3, '钢琴', 5, 4, 0,"
        " 0, 0, NULL);"
        "INSERT INTO answers VALUES(3, -1, 'rhythm', 'practice', -2, '', 1, 1, 1, 0, 1, -7);";
    ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    auto r = runTool("answers " + dir.string() + " --csv");
    ASSERT_EQ(r.status, 0) << r.out;
    auto got = parseCsv(r.out);
    ASSERT_EQ(got.size(), 4u) << r.out;
    // The smallest 64-bit time ends in ...808 ms before 1970, so rounding down to the whole second
    // leaves 1000 - 808 = 192 ms. For the unknown test "banjo" the masks stay plain numbers, as
    // there is no way to tell keys from beats.
    EXPECT_EQ(got[1], (std::vector<std::string>{"1", "-292275055-05-16T16:47:04.192Z", "banjo",
                                                "marathon", "1099511627776", "", "1099511627776",
                                                "3", "1", "5000000000", "0", "8589934592"}));
    // Bit 0 is key 1, so the mask 5 (bits 0 and 2) reads "1 3" and 4 reads "3". The level stays 3
    // as stored, though two keys were played.
    EXPECT_EQ(got[2],
              (std::vector<std::string>{"2", "292278994-08-17T07:12:55.807Z", "pitch", "free", "3",
                                        "钢琴", "1 3", "3", "0", "0", "0", ""}));
    // One millisecond before 1970 is .999 of the last second of 1969, not a negative fraction. A
    // negative level and response time keep their sign too.
    EXPECT_EQ(got[3], (std::vector<std::string>{
                          "3", "1969-12-31T23:59:59.999Z", "rhythm", "practice", "-2", "",
                          "clap:1 hat: kick:", "clap:1 hat: kick:", "1", "0", "1", "-7"}));
}

// An export that could not be written all the way says so and fails; a file given with --output
// is replaced only by a whole export, and no temporary is left beside it.
TEST_F(AnswerLog, AnExportThatCannotBeWrittenFailsAndLeavesItsFileAsItWas) {
    {
        作答库 log;
        ASSERT_TRUE(log.打开(path()));
        std::vector<作答> many;
        // Enough rows for well over a megabyte of CSV, so the file-size limits below are hit part
        // way through the export.
        for (int i = 0; i < 20000; ++i)
            many.push_back(everyField());
        ASSERT_TRUE(log.批量写入(many));
    }
    const fs::path out = dir / "export.csv";
    const std::string tool = std::string(TINGLI_SAVE_TOOL) + " answers " + dir.string() + " --csv";
    struct Case {
        const char* what;
        std::string command;
        // False for the case that redirects standard output into `out`: there the shell empties
        // the file before the tool starts, so its old content cannot survive.
        bool toFile;  // the export goes into `out`, which holds "before" beforehand
    } cases[] = {
        {"a full device", tool + " >/dev/full", false},
        {"a closed standard output", tool + " >&-", false},
        {"a file-size limit on standard output", "ulimit -f 64; " + tool + " >" + out.string(),
         false},
        {"a file-size limit on --output", "ulimit -f 64; " + tool + " --output " + out.string(),
         true},
        {"a folder as --output", tool + " --output " + dir.string(), false},
    };
    for (const auto& c : cases) {
        // Put back before each case, since an earlier one may have overwritten it.
        testsupport::writeFile(out, "before");
        // The parentheses send the tool's errors to the pipe while its standard output goes where
        // the case says. A bare 2>&1 after ">/dev/full" would send the message to the full device
        // as well.
        std::string cmd = "(" + c.command + ") 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string said;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            said.append(buf, n);
        int st = pclose(p);
        // The tool must end by itself with 1; being killed by the signal for passing the file-size
        // limit does not count.
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << c.what << ": " << said;
        EXPECT_NE(said.find("cannot write the CSV"), std::string::npos) << c.what << ": " << said;
        if (c.toFile) {
            EXPECT_EQ(eng::readFile(out).value_or(""), "before") << c.what;
        }
        for (const auto& e : fs::directory_iterator(dir)) {
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
                << c.what << " left " << e.path();
        }
    }
    // The same export with room to write replaces the file whole.
    auto r = runTool("answers " + dir.string() + " --csv --output " + out.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    // 20000 answers and the header.
    EXPECT_EQ(parseCsv(eng::readFile(out).value_or("")).size(), 20001u);
}

namespace {
// Answers to one pitch test and the figures they must give. The numbers of a key are played,
// missed and wrongly picked; those of a level are answers and passes.
struct PitchCase {
    const char* name;
    std::vector<作答> answers;
    std::map<int, 项统计> keys;                                // every key not listed is all zero
    // Played key, picked key, count and kind. Pairs with equal counts are expected in ascending
    // key order, as 10 to 12 before 10 to 22.
    std::vector<std::tuple<int, int, int64_t, 混淆类>> pairs;  // most common first
    std::map<int, 通过统计> levels;
};
}  // namespace

// Each case gets its own empty log, and all 25 keys and 10 levels are checked, so a count that
// lands on an unlisted key or level fails as well.
TEST_F(AnswerLog, PitchFixturesGiveKnownPerKeyConfusionAndLevelFigures) {
    // In the third case, 5 and 20 are missed and 6 and 12 picked: 6 pairs with 5 (1 apart),
    // leaving 12 for 20 (8 apart, "far"). In {5} answered {5, 6} nothing was missed, so that 6
    // adds to key 6's wrong picks, making 2, but forms no pair.
    const PitchCase cases[] = {
        {"one semitone slip",
         {pitch({3, 7}, {3, 8})},
         {{3, {1, 0, 0}}, {7, {1, 1, 0}}, {8, {0, 0, 1}}},
         {{7, 8, 1, 混淆类::半音}},
         {{2, {1, 0}}}},
        {"an octave error and a whole tone",
         {pitch({10}, {22}), pitch({10}, {12})},
         {{10, {2, 2, 0}}, {22, {0, 0, 1}}, {12, {0, 0, 1}}},
         {{10, 12, 1, 混淆类::全音}, {10, 22, 1, 混淆类::八度}},
         {{1, {2, 0}}}},
        {"each pick serves the closest missed note; what is left stays unpaired",
         {pitch({5, 20}, {6, 12}), pitch({1, 2}, {}), pitch({5}, {5, 6})},
         {{1, {1, 1, 0}},
          {2, {1, 1, 0}},
          {5, {2, 1, 0}},
          {6, {0, 0, 2}},
          {12, {0, 0, 1}},
          {20, {1, 1, 0}}},
         {{5, 6, 1, 混淆类::半音}, {20, 12, 1, 混淆类::远}},
         {{1, {1, 0}}, {2, {2, 0}}}},
        {"the same confusion three times leads",
         {pitch({9}, {9}), pitch({9, 14}, {9, 13}), pitch({14}, {13}), pitch({14}, {13}),
          pitch({4}, {16})},
         {{4, {1, 1, 0}}, {9, {2, 0, 0}}, {13, {0, 0, 3}}, {14, {3, 3, 0}}, {16, {0, 0, 1}}},
         {{14, 13, 3, 混淆类::半音}, {4, 16, 1, 混淆类::八度}},
         {{1, {4, 1}}, {2, {1, 0}}}},
    };
    for (const auto& c : cases) {
        fs::remove(path());
        作答库 log;
        ASSERT_TRUE(log.打开(path()));
        for (const auto& a : c.answers)
            ASSERT_TRUE(log.写入(a));
        弱项统计 s;
        ASSERT_TRUE(log.统计(范围起始日(统计范围::全部, kNow), s));
        for (int k = 1; k <= 25; ++k) {
            项统计 want = c.keys.count(k) ? c.keys.at(k) : 项统计{};
            const 项统计& got = s.琴键[static_cast<size_t>(k)];
            EXPECT_EQ(std::tie(got.播放, got.漏, got.多), std::tie(want.播放, want.漏, want.多))
                << c.name << ", key " << k;
        }
        // Stops here on a different size, as the loop indexes s.混淆 by the expected pairs.
        ASSERT_EQ(s.混淆.size(), c.pairs.size()) << c.name;
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            auto [p, q, n, kind] = c.pairs[i];
            EXPECT_EQ(s.混淆[i].播放键, p) << c.name << " #" << i;
            EXPECT_EQ(s.混淆[i].选中键, q) << c.name << " #" << i;
            EXPECT_EQ(s.混淆[i].次数, n) << c.name << " #" << i;
            EXPECT_EQ(s.混淆[i].类(), kind) << c.name << " #" << i;
        }
        for (int l = 1; l <= 10; ++l) {
            通过统计 want = c.levels.count(l) ? c.levels.at(l) : 通过统计{};
            EXPECT_EQ(s.音感关卡[static_cast<size_t>(l)].作答, want.作答) << c.name << " L" << l;
            EXPECT_EQ(s.音感关卡[static_cast<size_t>(l)].通过, want.通过) << c.name << " L" << l;
        }
        EXPECT_EQ(s.作答数(测试种类::节奏感), 0) << c.name;
    }
}

TEST_F(AnswerLog, RhythmFixturesGiveKnownPerBeatPerDrumAndOnBeatFigures) {
    作答库 log;
    ASSERT_TRUE(log.打开(path()));
    // kick 1 right, kick 5 (an on-beat) missed, hat 3 missed, hat 4 marked wrongly; then a pass.
    ASSERT_TRUE(log.写入(rhythm({{2, 1}, {2, 5}, {1, 3}}, {{2, 1}, {1, 4}}, 3)));
    ASSERT_TRUE(log.写入(rhythm({{2, 1}, {0, 9}}, {{2, 1}, {0, 9}}, 3)));
    弱项统计 s;
    ASSERT_TRUE(log.统计(范围起始日(统计范围::全部, kNow), s));
    // 节拍 is a flat array; 节拍项 turns a drum (0 clap, 1 hat, 2 kick) and a beat counted from 1 into
    // its index.
    auto at = [&](int r, int b) { return s.节拍[static_cast<size_t>(节拍项(r, b))]; };
    struct Item {
        int drum, beat;
        // Played, missed and wrongly marked: kick 1 is played in both answers and right both
        // times, hence {2, 0, 0}. Clap 1 was never touched and must stay zero.
        项统计 want;
    } items[] = {{2, 1, {2, 0, 0}}, {2, 5, {1, 1, 0}}, {1, 3, {1, 1, 0}},
                 {1, 4, {0, 0, 1}}, {0, 9, {1, 0, 0}}, {0, 1, {0, 0, 0}}};
    for (const auto& i : items) {
        auto got = at(i.drum, i.beat);
        EXPECT_EQ(std::tie(got.播放, got.漏, got.多), std::tie(i.want.播放, i.want.漏, i.want.多))
            << 鼓名(i.drum) << i.beat;
    }
    EXPECT_DOUBLE_EQ(s.鼓(2).正确率(), 2.0 / 3);  // kick: 2 right, 1 missed
    EXPECT_DOUBLE_EQ(s.鼓(1).正确率(), 0.0);      // hat: a miss and a wrong mark
    EXPECT_DOUBLE_EQ(s.鼓(0).正确率(), 1.0);
    EXPECT_DOUBLE_EQ(s.拍(true).正确率(), 3.0 / 4);  // kick 1 twice, clap 9 right; kick 5 missed
    // The off-beats hold only the missed hat 3 and the wrong hat 4, so nothing there is right.
    EXPECT_DOUBLE_EQ(s.拍(false).正确率(), 0.0);
    EXPECT_EQ(s.节奏感关卡[3].作答, 2);
    EXPECT_EQ(s.节奏感关卡[3].通过, 1);
    EXPECT_TRUE(s.混淆.empty()) << "confusions are the pitch test's";
}

// Answers placed on both sides of each period's edge show whether today is counted as one of its
// days. The range of 7 days takes in 0 and 6 days ago but not 7, giving 2; that of 30 takes in 29
// but not 30, giving 4.
TEST_F(AnswerLog, PeriodsCountTheirDaysAndWeeksGroupByMonday) {
    作答库 log;
    ASSERT_TRUE(log.打开(path()));
    // Today, 6 days ago (still in the last 7), 7 days ago, 29 and 30 days ago.
    const int64_t ago[] = {0, 6, 7, 29, 30};
    for (int64_t d : ago)
        ASSERT_TRUE(log.写入(pitch({1}, {1}, kNow - d * kDay)));
    ASSERT_TRUE(log.写入(rhythm({{2, 1}}, {}, 1, kNow)));
    struct Case {
        统计范围 range;
        int64_t pitchAnswers;
    } cases[] = {{统计范围::七天, 2}, {统计范围::三十天, 4}, {统计范围::全部, 5}};
    for (const auto& c : cases) {
        弱项统计 s;
        ASSERT_TRUE(log.统计(范围起始日(c.range, kNow), s));
        EXPECT_EQ(s.作答数(测试种类::音感), c.pitchAnswers) << int(c.range);
        // The single rhythm answer is from today, so it falls in every period.
        EXPECT_EQ(s.作答数(测试种类::节奏感), 1) << int(c.range);
    }
    弱项统计 s;
    ASSERT_TRUE(log.统计(范围起始日(统计范围::全部, kNow), s));
    // kNow is a Friday (day 20000); its week starts on Monday, day 19996.
    ASSERT_FALSE(s.每周.empty());
    EXPECT_EQ(s.每周.back().周, 19996);
    // Only today's: 6 days ago is day 19994, inside the last 7 days but in the week of Monday
    // 19989.
    EXPECT_EQ(s.每周.back().音感.作答, 1);
    EXPECT_EQ(s.每周.back().节奏感.作答, 1);
    EXPECT_EQ(s.每周.back().节奏感.通过, 0);
    int64_t total = 0;
    for (const auto& w : s.每周) {
        EXPECT_EQ(周一(w.周), w.周);
        total += w.音感.作答;
    }
    // The weeks of days 19996, 19989 and 19968 hold 1, 2 and 2 pitch answers, so none is lost or
    // counted in two weeks.
    EXPECT_EQ(total, 5);
    // Strictly rising, so no week appears twice and back() above is the latest.
    for (size_t i = 1; i < s.每周.size(); ++i)
        EXPECT_LT(s.每周[i - 1].周, s.每周[i].周);
}

// A log as version 1 wrote it: the answers table only.
TEST_F(AnswerLog, AVersionOneLogIsBroughtUpToDateWithItsCountsAndSchedule) {
    // These give both tests something to count, and two different confusions: 7 taken for 8, and
    // 14 for 13.
    const std::vector<作答> answers = {pitch({3, 7}, {3, 8}), pitch({14}, {13}, kNow - 3 * kDay),
                                       rhythm({{2, 5}}, {{1, 4}}, 2)};
    {
        // Built with plain SQLite, because 作答库 creates its files at the current version.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db,
                         "PRAGMA journal_mode = WAL;"
                         "CREATE TABLE answers(id INTEGER PRIMARY KEY, at_ms INTEGER NOT NULL,"
                         " test TEXT NOT NULL, mode TEXT NOT NULL, level INTEGER NOT NULL,"
                         " timbre TEXT NOT NULL, played INTEGER NOT NULL,"
                         " answered INTEGER NOT NULL, passed INTEGER NOT NULL,"
                         " replays INTEGER NOT NULL, revived INTEGER NOT NULL,"
                         " response_ms INTEGER);"
                         "PRAGMA user_version = 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(db,
                               "INSERT INTO answers(at_ms, test, mode, level, timbre, played,"
                               " answered, passed, replays, revived) VALUES(?,?,?,?,?,?,?,?,0,0)",
                               -1, &s, nullptr),
            SQLITE_OK);
        for (const auto& a : answers) {
            // A statement that has been stepped must be reset before it takes new bindings. The
            // reset keeps the old ones, which is harmless as all eight are bound again for each
            // row.
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, a.时间毫秒);
            sqlite3_bind_text(s, 2, 测试名(a.测试), -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 3, "challenge", -1, SQLITE_STATIC);
            sqlite3_bind_int(s, 4, a.关卡);
            // SQLITE_TRANSIENT has SQLite take its own copy of the text, while SQLITE_STATIC above
            // relies on the pointer staying valid through the step.
            sqlite3_bind_text(s, 5, a.音色.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 6, static_cast<int64_t>(a.播放));
            sqlite3_bind_int64(s, 7, static_cast<int64_t>(a.回答));
            sqlite3_bind_int(s, 8, a.通过);
            ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    // A reader never migrates: an old log reads as having no figures yet.
    {
        作答库 reader;
        ASSERT_TRUE(reader.打开(path(), true));
        EXPECT_EQ(reader.版本(), 1);
        EXPECT_EQ(reader.条数(), 3);
    }
    作答库 migrated;
    // Opened for writing with no further arguments, the log is brought fully up to date inside
    // this call, so its figures can be read right after.
    ASSERT_TRUE(migrated.打开(path()));
    EXPECT_EQ(migrated.版本(), 作答库::当前版本);
    EXPECT_EQ(migrated.条数(), 3) << "no answer lost or doubled";
    // The yardstick: the same answers written one by one at the current version, so the rebuilt
    // figures are compared with those counted on writing.
    作答库 fresh;
    fs::path other = dir / "fresh.sqlite3";
    ASSERT_TRUE(fresh.打开(other.string()));
    for (const auto& a : answers)
        ASSERT_TRUE(fresh.写入(a));

    弱项统计 a, b;
    ASSERT_TRUE(migrated.统计(范围起始日(统计范围::全部, kNow), a));
    ASSERT_TRUE(fresh.统计(范围起始日(统计范围::全部, kNow), b));
    for (int k = 1; k <= 25; ++k) {
        auto x = a.琴键[size_t(k)], y = b.琴键[size_t(k)];
        EXPECT_EQ(std::tie(x.播放, x.漏, x.多), std::tie(y.播放, y.漏, y.多)) << k;
    }
    for (int i = 0; i < 节拍项数; ++i)
        EXPECT_EQ(a.节拍[size_t(i)].错(), b.节拍[size_t(i)].错()) << i;
    // The fixed 2 keeps the comparison below from passing on two empty lists.
    ASSERT_EQ(a.混淆.size(), 2u);
    EXPECT_EQ(a.混淆.size(), b.混淆.size());
    EXPECT_EQ(a.每周.size(), b.每周.size());
    std::map<int, 复习项> sa, sb;
    ASSERT_TRUE(migrated.复习表(测试种类::音感, sa));
    ASSERT_TRUE(fresh.复习表(测试种类::音感, sb));
    // Checked before the loop because sb[k] inserts a blank entry for a key it lacks instead of
    // reporting it.
    ASSERT_EQ(sa.size(), sb.size());
    for (auto& [k, v] : sa) {
        EXPECT_EQ(v.盒, sb[k].盒) << k;
        EXPECT_EQ(v.到期毫秒, sb[k].到期毫秒) << k;
    }
    // And it goes on from there.
    ASSERT_TRUE(migrated.写入(pitch({1}, {1})));
    EXPECT_EQ(migrated.条数(), 4);
}
