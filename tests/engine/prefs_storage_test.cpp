// Preferences and the data folder: typed values, ranges, one write per batch of changes, values
// the store writes read back, bad values dropped one by one, corrupt files kept aside.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <variant>

#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"
#include "support/engine_fixture.h"

namespace {

using testsupport::makeTempDir;
using testsupport::writeFile;

// GoogleTest builds a new fixture object for each test, so dir and log start afresh every time.
// TearDown runs after the test body has returned, when the stores declared there are gone. A store
// writes pending changes as it goes away, so that last write lands before the folder is removed.
class PrefsTest : public ::testing::Test {
  protected:
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir = makeTempDir("prefs");
    eng::Log log;
};

TEST_F(PrefsTest, ValuesSurviveAReloadWithTheirTypes) {
    log.setQuiet(true);
    {
        // The inner block ends this store's life without a flush, so the reload below depends on
        // the write made when the store goes away.
        eng::Prefs p(dir / "prefs.json", log);
        EXPECT_FALSE(p.hasKey("分辨率1"));
        EXPECT_EQ(p.getInt("分辨率1"), 0);
        p.setInt("分辨率1", 1280);
        p.setFloat("音乐", 0.25f);
    }
    eng::Prefs p(dir / "prefs.json", log);
    EXPECT_EQ(p.getInt("分辨率1"), 1280);
    EXPECT_FLOAT_EQ(p.getFloat("音乐"), 0.25f);
    EXPECT_TRUE(p.hasKey("音乐"));
    // A key read as the other type gives the fallback.
    EXPECT_EQ(p.getInt("音乐", -1), -1);
    // No temporary files are left behind.
    int files = 0;
    // The sum adds 1 for each regular file. The only one expected is prefs.json itself, so a
    // temporary left beside it would make 2.
    for (auto& f : std::filesystem::directory_iterator(dir))
        files += f.is_regular_file();
    EXPECT_EQ(files, 1);
}

// A file that is not JSON, or JSON in a shape this store does not write (a flat object, an
// array), is one line, kept aside and never written over.
TEST_F(PrefsTest, CorruptOrForeignFileGivesDefaultsIsKeptAsideAndNotOverwritten) {
    log.setQuiet(true);
    // Each case gives the file's text and the words the log line must hold straight after the
    // file's path.
    const struct {
        const char* name;
        const char* text;
        const char* said;
    } cases[] = {
        {"cut JSON", "{\"ints\": {\"a\": ", "is not valid JSON"},
        {"flat", "{\"音乐\": 0.25, \"a\": 1}", "is not in the preferences' shape"},
        {"array", "[1, 2]", "is not in the preferences' shape"},
        {"flat, one value", "{\"音乐\": 0.25}", "is not in the preferences' shape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, because the previous one left its set-aside copy
        // and a newly written prefs.json, and the count of set-aside files below must come out as
        // 1.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The log is shared by the cases, so without this the count of one line would fail from
        // the second case on.
        log.clear();
        writeFile(dir / "prefs.json", c.text);
        eng::Prefs p(dir / "prefs.json", log);
        EXPECT_FALSE(p.hasKey("a"));
        EXPECT_FALSE(p.hasKey("音乐"));
        // An ASSERT, since the checks after it index the first line and must not run on an empty
        // log.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(
            log.lines()[0].find("preferences file " + (dir / "prefs.json").string() + " " + c.said),
            std::string::npos)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("kept as "), std::string::npos) << log.lines()[0];
        int aside = 0;
        // rfind with position 0 can match only at the start of the name, so this is a prefix test;
        // the rest of the name is left open.
        for (auto& f : std::filesystem::directory_iterator(dir))
            if (f.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
                ++aside;
                EXPECT_EQ(*eng::readFile(f.path()), c.text);
            }
        EXPECT_EQ(aside, 1);
        // The bad file has moved out of the way, so the next change goes to a new prefs.json, and
        // a second store reads the 2 back from it.
        p.setInt("b", 2);
        EXPECT_TRUE(p.flush());
        EXPECT_EQ(eng::Prefs(dir / "prefs.json", log).getInt("b"), 2);
    }
    // Our own shape with nothing in it is ours, and so is one with texts alone.
    writeFile(dir / "prefs.json", "{}");
    // The last case's complaint is still in the log and would fail the check that nothing is said.
    log.clear();
    eng::Prefs empty(dir / "prefs.json", log);
    EXPECT_TRUE(log.lines().empty());
    writeFile(dir / "prefs.json", R"({"strings": {"语言": "en"}})");
    eng::Prefs texts(dir / "prefs.json", log);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    EXPECT_EQ(texts.getString("语言"), "en");
}

TEST_F(PrefsTest, AtomicWriteReportsAFolderThatCannotBeWritten) {
    // The folder "missing" is never made, so the write has to fail rather than create parent
    // folders. The same write directly inside dir then succeeds.
    auto r = eng::writeFileAtomic(dir / "missing" / "x.txt", "hi");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot create"), std::string::npos);
    auto ok = eng::writeFileAtomic(dir / "x.txt", "hi");
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(*eng::readFile(dir / "x.txt"), "hi");
}

// A writer that counts the writes and can be made to fail; it writes for real when it works.
struct CountingWriter {
    // Counts attempts, failed ones included, because it goes up before fail is looked at.
    int writes = 0;
    bool fail = false;
    // The returned function holds a pointer to this object, so the counter must outlive every
    // store or engine that uses it. The tests declare it first, which makes it the last to be
    // destroyed. Since fail is read at each call, a test can switch it while a store is in use.
    eng::Prefs::Writer writer() {
        return [this](const std::filesystem::path& p, std::string_view bytes) {
            ++writes;
            if (fail) return eng::WriteResult{false, "cannot create " + p.string() + ": No space"};
            return eng::writeFileAtomic(p, bytes);
        };
    }
};

TEST_F(PrefsTest, ChangesAreWrittenOnceWhenFlushedAndOnlyWhenSomethingChanged) {
    log.setQuiet(true);
    CountingWriter w;
    {
        // Key "a" is set twice before the flush, so four calls leave three values, and only the
        // last one for "a", 3, reaches the file.
        eng::Prefs p(dir / "prefs.json", log, w.writer());
        p.setInt("a", 1);
        p.setInt("b", 2);
        p.setFloat("c", 0.5f);
        p.setInt("a", 3);
        EXPECT_EQ(w.writes, 0) << "a change is not written by itself";
        EXPECT_TRUE(p.pending());
        EXPECT_TRUE(p.flush());
        EXPECT_EQ(w.writes, 1) << "four changes, one write";
        EXPECT_FALSE(p.pending());
        // With nothing pending, flush still reports success, and it does so without calling the
        // writer.
        EXPECT_TRUE(p.flush());
        p.setInt("b", 2);       // the value it has
        p.setFloat("c", 0.5f);  // the value it has
        p.deleteKey("missing");
        EXPECT_TRUE(p.flush());
        EXPECT_EQ(w.writes, 1) << "nothing changed, nothing written";
        // A deletion counts as a change. It shares one write with the new key "d" when the block
        // ends, which brings the total from 1 to 2.
        p.deleteKey("b");
        p.setInt("d", 4);  // left pending: written when the store goes away
    }
    EXPECT_EQ(w.writes, 2);
    eng::Prefs p(dir / "prefs.json", log, w.writer());
    EXPECT_EQ(p.getInt("a"), 3);
    EXPECT_FALSE(p.hasKey("b"));
    EXPECT_EQ(p.getInt("d"), 4);
    EXPECT_FALSE(p.pending()) << "reading the file changes nothing";
}

TEST_F(PrefsTest, AFailedWriteIsLoggedOnceAndTriedAgainAfterTheNextChange) {
    log.setQuiet(true);
    CountingWriter w;
    w.fail = true;
    eng::Prefs p(dir / "prefs.json", log, w.writer());
    p.setInt("a", 1);
    EXPECT_FALSE(p.flush());
    // Eleven flushes in all return false, but the writer is called only for the first. The store
    // keeps reporting the unsaved change without trying again until a value changes.
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_FALSE(p.flush());
    EXPECT_EQ(w.writes, 1) << "a failing folder is not written every frame";
    EXPECT_TRUE(log.contains("cannot save preferences: cannot create"));
    w.fail = false;
    // The new change allows another attempt. That write carries all the values, so "a" is saved
    // along with "b".
    p.setInt("b", 2);
    EXPECT_TRUE(p.flush());
    EXPECT_EQ(w.writes, 2);
    eng::Prefs again(dir / "prefs.json", log);
    EXPECT_EQ(again.getInt("a"), 1) << "the change whose write failed is in the next write";
    EXPECT_EQ(again.getInt("b"), 2);
}

TEST_F(PrefsTest, AnEngineWritesThePreferencesOnceAFrameAndWhenItGoesAway) {
    CountingWriter w;
    // Each call opens an engine on the same folder with the same counter, so the second engine
    // reads what the first one saved and the count runs on across both. The config is moved
    // because it owns the platform through a unique_ptr.
    auto make = [&] {
        eng::EngineConfig c;
        c.platform = std::make_unique<eng::HeadlessPlatform>();
        c.dataDir = dir;
        c.quietLog = true;
        c.prefsWriter = w.writer();
        return std::make_unique<eng::Engine>(std::move(c));
    };
    auto e = make();
    for (int i = 0; i < 8; ++i)
        e->prefs().setInt("k" + std::to_string(i), i);
    // The frame does the flush: eight keys set before it make a single write.
    e->frame();
    EXPECT_EQ(w.writes, 1);
    e->runFrames(5);
    EXPECT_EQ(w.writes, 1) << "frames without changes write nothing";
    e->prefs().setFloat("音乐", 0.25f);
    e.reset();  // a quit after the last frame keeps the change
    EXPECT_EQ(w.writes, 2);
    e = make();
    EXPECT_FLOAT_EQ(e->prefs().getFloat("音乐"), 0.25f);
    EXPECT_EQ(e->prefs().getInt("k7"), 7);
    e.reset();
    // The second engine only read values, so neither its start nor its end adds to the two writes.
    EXPECT_EQ(w.writes, 2);
}

// Whatever the store accepts, it writes so that it reads back the same: no value is written in
// a form the reader refuses (an infinite float would be written as null).
TEST_F(PrefsTest, EveryValueTheStoreHoldsReadsBackTheSame) {
    log.setQuiet(true);
    const float inf = std::numeric_limits<float>::infinity();
    // The position in this array becomes the key's name, so infinity and minus infinity are "f8"
    // and "f9" in the checks below. An entry put in front of them would shift those names.
    const float floats[] = {0.0f,
                            -0.0f,
                            1e-45f,
                            FLT_MIN,
                            FLT_MAX,
                            -FLT_MAX,
                            0.1f,
                            1e30f,
                            inf,
                            -inf,
                            static_cast<float>(1e300)};
    const int ints[] = {0, -1, INT_MAX, INT_MIN};
    std::map<std::string, float> heldF;
    std::map<std::string, int> heldI;
    {
        eng::Prefs p(dir / "prefs.json", log);
        for (size_t i = 0; i < std::size(floats); ++i) {
            std::string k = "f" + std::to_string(i);
            p.setFloat(k, floats[i]);
            ASSERT_TRUE(p.hasKey(k));
            // What the store holds is recorded, not what was passed in, because the two differ for
            // infinity. The reload is compared with the held value.
            heldF[k] = p.getFloat(k);
            EXPECT_TRUE(std::isfinite(heldF[k])) << k;
        }
        for (size_t i = 0; i < std::size(ints); ++i) {
            std::string k = "i" + std::to_string(i);
            p.setInt(k, ints[i]);
            heldI[k] = p.getInt(k);
        }
        EXPECT_EQ(p.getFloat("f8"), FLT_MAX) << "infinity is held as the largest float";
        EXPECT_EQ(p.getFloat("f9"), -FLT_MAX);
    }
    eng::Prefs p(dir / "prefs.json", log);
    EXPECT_FALSE(log.contains("preferences file")) << "the file the store wrote was refused";
    // The fallback of -1 is not among the floats, so a key lost on reload shows up as a mismatch.
    for (auto& [k, v] : heldF)
        EXPECT_EQ(p.getFloat(k, -1), v) << k;
    for (auto& [k, v] : heldI)
        EXPECT_EQ(p.getInt(k, -1), v) << k;
}

TEST_F(PrefsTest, NanIsRefusedAndTheValueStaysAsItWas) {
    log.setQuiet(true);
    eng::Prefs p(dir / "prefs.json", log);
    // NaN is tried on a key that has a value, which keeps its 0.5, and on a key that has none,
    // which must not come into being.
    p.setFloat("音乐", 0.5f);
    p.setFloat("音乐", std::nanf(""));
    p.setFloat("新", std::nanf(""));
    EXPECT_EQ(p.getFloat("音乐"), 0.5f);
    EXPECT_FALSE(p.hasKey("新"));
    EXPECT_TRUE(log.contains("NaN"));
}

// A file edited by hand: each value that cannot be used is dropped on its own (its default
// applies), the others are kept, and the file is not moved aside.
TEST_F(PrefsTest, OneBadValueInTheFileLeavesTheOthers) {
    log.setQuiet(true);
    writeFile(dir / "prefs.json", R"({
      "ints": {"good": 7, "big": 1e20, "small": -1e20, "whole": 1280.0, "huge": 18446744073709551615,
               "half": 1.5, "text": "800", "none": null, "flag": true, "list": [1]},
      "floats": {"v": 0.25, "fbig": 1e300, "tiny": -1e300, "int": 3, "fnone": null,
                 "ftext": "0.5", "nested": {"a": 1}},
      "other": 5
    })");
    // The extra "other" entry does not make the file foreign, since the known sections stand
    // beside it.
    eng::Prefs p(dir / "prefs.json", log);
    struct IntCase {
        const char* key;
        bool kept;
        int value;
    };
    // A number is kept if it is whole, even when written as 1280.0, and is clamped if it lies
    // beyond int: 1e20 becomes INT_MAX and -1e20 INT_MIN. A fraction such as 1.5, or a value of
    // another JSON type, is dropped, not rounded or converted.
    const IntCase intCases[] = {
        {"good", true, 7},     {"big", true, INT_MAX},  {"small", true, INT_MIN},
        {"whole", true, 1280}, {"huge", true, INT_MAX}, {"half", false, 0},
        {"text", false, 0},    {"none", false, 0},      {"flag", false, 0},
        {"list", false, 0},
    };
    for (const auto& c : intCases) {
        EXPECT_EQ(p.hasKey(c.key), c.kept) << c.key;
        // No kept value equals -99, so getting it back proves that the fallback was used.
        EXPECT_EQ(p.getInt(c.key, -99), c.kept ? c.value : -99) << c.key;
    }
    struct FloatCase {
        const char* key;
        bool kept;
        float value;
    };
    // A whole number is accepted as a float, 3 giving 3.0f. 1e300 fits a double but not a float,
    // so it is clamped to FLT_MAX instead of being dropped.
    const FloatCase floatCases[] = {
        {"v", true, 0.25f},  {"fbig", true, FLT_MAX}, {"tiny", true, -FLT_MAX}, {"int", true, 3.0f},
        {"fnone", false, 0}, {"ftext", false, 0},     {"nested", false, 0},
    };
    for (const auto& c : floatCases) {
        EXPECT_EQ(p.hasKey(c.key), c.kept) << c.key;
        EXPECT_EQ(p.getFloat(c.key, -1), c.kept ? c.value : -1) << c.key;
    }
    EXPECT_TRUE(log.contains("\"half\""));
    EXPECT_TRUE(log.contains("\"nested\""));
    for (auto& f : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(f.path().filename(), "prefs.json") << "a file with usable values is kept";
}

// Values no parse of a double can hold (1e309, a 400-digit whole number) and the NaN and
// Infinity that other JSON writers put out are dropped one by one like any unusable value: the
// file still parses, every other value is kept, and the log names what the file held.
TEST_F(PrefsTest, NumbersNoDoubleHoldsAreDroppedAndTheOthersKept) {
    log.setQuiet(true);
    // A 1 followed by 400 zeros, far above the largest double of about 1.8e308. It is spliced in
    // between two raw strings.
    const std::string digits = "1" + std::string(400, '0');
    writeFile(dir / "prefs.json", R"({
      "ints": {"good": 7, "over": 1e309, "under": -1e309, "nan": NaN, "inf": Infinity,
               "ninf": -Infinity, "digits": )" +
                                      digits + R"(, "big": 99999999999,
               "text": "1e309", "nested": {"a": {"b": [1e309, NaN]}}, "level": 4},
      "floats": {"v": 0.25, "fover": 1E+309, "fnan": NaN, "tiny": 1e-400, "fneg": -1e308},
      "strings": {"语言": "en", "snum": 1e309, "s": "NaN 1e309"}
    })");
    eng::Prefs p(dir / "prefs.json", log);
    struct Case {
        const char* key;
        bool kept;
        // The type held here picks the getter the loop calls. For dropped keys the 0 is only a
        // filler and is not compared.
        std::variant<int, float, std::string> value;
    };
    // The line runs between what a double can hold and what it cannot. 99999999999 and -1e308 are
    // finite doubles, so they are clamped to INT_MAX and -FLT_MAX, while 1e309 is dropped. 1e-400
    // is too small rather than too large and is kept as 0. Inside a quoted string, NaN and 1e309
    // are plain text, so "s" comes back unchanged.
    const Case cases[] = {
        {"good", true, 7},
        {"level", true, 4},
        {"over", false, 0},
        {"under", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"ninf", false, 0},
        {"digits", false, 0},
        {"big", true, INT_MAX},
        {"text", false, 0},
        {"nested", false, 0},
        {"v", true, 0.25f},
        {"fover", false, 0},
        {"fnan", false, 0},
        {"tiny", true, 0.0f},
        {"fneg", true, -FLT_MAX},
        {"语言", true, std::string("en")},
        {"snum", false, 0},
        {"s", true, std::string("NaN 1e309")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(p.hasKey(c.key), c.kept);
        if (!c.kept) continue;
        if (auto* i = std::get_if<int>(&c.value)) {
            EXPECT_EQ(p.getInt(c.key), *i);
        } else if (auto* f = std::get_if<float>(&c.value)) {
            EXPECT_EQ(p.getFloat(c.key), *f);
        } else {
            EXPECT_EQ(p.getString(c.key), std::get<std::string>(c.value));
        }
    }
    // All the log lines are joined so that a failed check can print them.
    std::string said;
    for (const auto& l : log.lines())
        said += l + "\n";
    // The message quotes the number as it was spelled in the file, not a parsed value.
    EXPECT_TRUE(log.contains("the value of \"over\" (1e309) cannot be used")) << said;
    EXPECT_TRUE(log.contains("the value of \"ninf\" (-Infinity) cannot be used")) << said;
    for (auto& f : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(f.path().filename(), "prefs.json") << "a file with usable values is kept";
}

TEST_F(PrefsTest, ASectionThatIsNotAnObjectLosesOnlyItsOwnValues) {
    log.setQuiet(true);
    writeFile(dir / "prefs.json", R"({"ints": [1, 2], "floats": {"音乐": 0.5}})");
    eng::Prefs p(dir / "prefs.json", log);
    EXPECT_FLOAT_EQ(p.getFloat("音乐"), 0.5f);
    EXPECT_TRUE(log.contains("\"ints\" is not an object"));
}

// A key's range clamps what the file held, what is set later, and holds for its own type only.
TEST_F(PrefsTest, RangesClampValuesReadAndSet) {
    log.setQuiet(true);
    writeFile(
        dir / "prefs.json",
        R"({"ints": {"w": 100000, "h": -3, "n": 5}, "floats": {"vol": -5, "fx": 3.0, "ok": 0.5}})");
    CountingWriter w;
    eng::Prefs p(dir / "prefs.json", log, w.writer());
    // The file is already loaded here, so stating a range clamps the held value at once: "w" goes
    // from 100000 to 16384, "h" from -3 to 1, "vol" from -5 to 0 and "fx" from 3 to 1.
    p.setIntRange("w", 1, 16384);
    p.setIntRange("h", 1, 16384);
    p.setFloatRange("vol", 0, 1);
    p.setFloatRange("fx", 0, 1);
    p.setFloatRange("ok", 0, 1);
    p.setFloatRange("n", 0, 1);  // a float range on an int value leaves it
    EXPECT_EQ(p.getInt("w"), 16384);
    EXPECT_EQ(p.getInt("h"), 1);
    EXPECT_EQ(p.getFloat("vol"), 0.0f);
    EXPECT_EQ(p.getFloat("fx"), 1.0f);
    EXPECT_EQ(p.getFloat("ok"), 0.5f);
    EXPECT_EQ(p.getInt("n"), 5);
    struct Case {
        float set, held;
    };
    const Case cases[] = {
        {0.3f, 0.3f}, {-0.1f, 0}, {7, 1}, {1e38f, 1}, {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) {
        p.setFloat("vol", c.set);
        EXPECT_EQ(p.getFloat("vol"), c.held) << c.set;
    }
    p.setInt("w", INT_MIN);
    EXPECT_EQ(p.getInt("w"), 1);
    // Clamping a value that was read counts as a change. It is batched with the later sets into
    // one write, and "h", which was never set, is saved as 1 that way.
    p.flush();
    EXPECT_EQ(w.writes, 1);
    p.setIntRange("w", 1, 16384);  // stated again: nothing changes
    p.flush();
    EXPECT_EQ(w.writes, 1);
    eng::Prefs again(dir / "prefs.json", log);
    EXPECT_EQ(again.getInt("h"), 1) << "the clamped values are what was written";
}

TEST(DataFolderTest, FlagBeatsEnvironmentBeatsXdgBeatsHome) {
    struct Case {
        const char* flag;
        const char* env;
        const char* xdg;
        const char* home;
        const char* want;
    };
    // The rows go down the order of precedence, each leaving out the source that won before. A
    // null variable is unset, and an empty HOME is treated like a missing one. A null in the last
    // column stands for the path built from the password database.
    const Case cases[] = {
        {"/flag", "/env", "/xdg", "/home/u", "/flag"},
        {"", "/env", "/xdg", "/home/u", "/env"},
        {"", nullptr, "/xdg", "/home/u", "/xdg/tingli"},
        {"", nullptr, nullptr, "/home/u", "/home/u/.local/share/tingli"},
        // Only an absolute XDG_DATA_HOME counts; a relative one would move with the current folder.
        {"", nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/tingli"},
        {"", nullptr, "./xdg", "/home/u", "/home/u/.local/share/tingli"},
        // Without HOME, the user's home from the password database, never the current folder.
        {"", nullptr, nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, "", nullptr},
    };
    const struct passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    // Copied into a string at once, because getpwuid returns static storage that a later call may
    // overwrite.
    const std::string fromPasswd = std::string(user->pw_dir) + "/.local/share/tingli";
    auto set = [](const char* k, const char* v) {
        if (v)
            setenv(k, v, 1);
        else
            unsetenv(k);
    };
    // The text is copied before the loop changes HOME, since the pointer from getenv may not stay
    // valid after setenv.
    const char* savedHome = std::getenv("HOME");
    std::string home = savedHome ? savedHome : "";
    for (const auto& c : cases) {
        set("TINGLI_DATA_DIR", c.env);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(eng::DataFolder::resolve(c.flag).string(), c.want ? c.want : fromPasswd);
    }
    // The environment belongs to the whole process, so values left from the last case would reach
    // tests that run later.
    unsetenv("TINGLI_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.c_str(), 1);
    // The trailing slash is dropped from the folder's text.
    EXPECT_EQ(eng::DataFolder("/a/b/").pathText(), "/a/b");
}

}  // namespace
