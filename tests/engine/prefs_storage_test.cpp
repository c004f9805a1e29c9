// Preferences and the data folder: typed values, atomic write-through, corrupt files kept aside.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/prefs/prefs.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"
#include "support/engine_fixture.h"

namespace {

using testsupport::makeTempDir;
using testsupport::writeFile;

class PrefsTest : public ::testing::Test {
  protected:
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir = makeTempDir("prefs");
    eng::Log log;
};

TEST_F(PrefsTest, ValuesSurviveAReloadWithTheirTypes) {
    log.setQuiet(true);
    {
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
    for (auto& f : std::filesystem::directory_iterator(dir))
        files += f.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(PrefsTest, CorruptFileGivesDefaultsIsKeptAsideAndNotOverwritten) {
    log.setQuiet(true);
    writeFile(dir / "prefs.json", "{\"ints\": {\"a\": ");
    eng::Prefs p(dir / "prefs.json", log);
    EXPECT_FALSE(p.hasKey("a"));
    EXPECT_TRUE(log.contains("preferences file"));
    int aside = 0;
    for (auto& f : std::filesystem::directory_iterator(dir))
        if (f.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
            ++aside;
            EXPECT_EQ(*eng::readFile(f.path()), "{\"ints\": {\"a\": ");
        }
    EXPECT_EQ(aside, 1);
    p.setInt("b", 2);
    EXPECT_EQ(eng::Prefs(dir / "prefs.json", log).getInt("b"), 2);
}

TEST_F(PrefsTest, AtomicWriteReportsAFolderThatCannotBeWritten) {
    auto r = eng::writeFileAtomic(dir / "missing" / "x.txt", "hi");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("cannot create"), std::string::npos);
    auto ok = eng::writeFileAtomic(dir / "x.txt", "hi");
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(*eng::readFile(dir / "x.txt"), "hi");
}

TEST(DataFolderTest, FlagBeatsEnvironmentBeatsXdgBeatsHome) {
    struct Case {
        const char* flag;
        const char* env;
        const char* xdg;
        const char* home;
        const char* want;
    };
    const Case cases[] = {
        {"/flag", "/env", "/xdg", "/home/u", "/flag"},
        {"", "/env", "/xdg", "/home/u", "/env"},
        {"", nullptr, "/xdg", "/home/u", "/xdg/tingli"},
        {"", nullptr, nullptr, "/home/u", "/home/u/.local/share/tingli"},
    };
    auto set = [](const char* k, const char* v) {
        if (v)
            setenv(k, v, 1);
        else
            unsetenv(k);
    };
    const char* savedHome = std::getenv("HOME");
    std::string home = savedHome ? savedHome : "";
    for (const auto& c : cases) {
        set("TINGLI_DATA_DIR", c.env);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(eng::DataFolder::resolve(c.flag).string(), c.want);
    }
    unsetenv("TINGLI_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(eng::DataFolder("/a/b/").pathText(), "/a/b");
}

}  // namespace
