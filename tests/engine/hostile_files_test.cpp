// User files that are not regular files (a folder, a named pipe, a link to a device or to
// nothing), too large or unreadable: reads refuse them without blocking or reading without end,
// atomic writes never replace them, and the preferences start from defaults and keep them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/regular_file.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using Status = eng::FileRead::Status;
using testsupport::makeTempDir;
using testsupport::writeFile;

// A folder holding one of each kind of hostile entry, and two good files.
class HostileFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir / "folder" / "inside");
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
        fs::create_symlink("/dev/zero", dir / "zero");
        fs::create_symlink(dir / "none", dir / "dangling");
        fs::create_symlink(dir / "folder", dir / "folder-link");
        writeFile(dir / "good", "hello");
        fs::create_symlink(dir / "good", dir / "good-link");
        // Sparse: larger than the bound without taking the space.
        writeFile(dir / "big", "");
        fs::resize_file(dir / "big", kBound + 1);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The entry's own type (links not followed), to see that it was left as it was.
    fs::file_type typeOf(const fs::path& p) { return fs::symlink_status(p).type(); }
    std::vector<std::string> temporaries() {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".tmp-") != std::string::npos)
                out.push_back(e.path().filename().string());
        return out;
    }

    static constexpr uint64_t kBound = 1 << 20;
    fs::path dir = makeTempDir("hostile");
};

struct ReadCase {
    const char* name;
    Status status;
    const char* why;  // a part of the reason
};

TEST_F(HostileFiles, ReadsOnlyRegularFilesWithinTheBound) {
    const ReadCase cases[] = {
        {"good", Status::Read, ""},
        {"good-link", Status::Read, ""},
        {"none", Status::Missing, ""},
        {"folder", Status::NotAFile, "it is a folder"},
        {"folder-link", Status::NotAFile, "a symbolic link to a folder"},
        {"fifo", Status::NotAFile, "a named pipe"},
        {"zero", Status::NotAFile, "a symbolic link to a character device (/dev/zero)"},
        {"dangling", Status::NotAFile, "a symbolic link to nothing"},
        {"big", Status::TooLarge, "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = eng::readRegularFile(dir / c.name, kBound);
        EXPECT_EQ(r.status, c.status) << r.why;
        EXPECT_NE(r.why.find(c.why), std::string::npos) << r.why;
        EXPECT_EQ(r.bytes, c.status == Status::Read ? "hello" : "");
    }
    // A file exactly at the bound is read whole.
    fs::resize_file(dir / "big", kBound);
    auto r = eng::readRegularFile(dir / "big", kBound);
    EXPECT_EQ(r.status, Status::Read) << r.why;
    EXPECT_EQ(r.bytes.size(), kBound);
}

TEST_F(HostileFiles, AFileNobodyMayReadIsDeniedNotCorrupt) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000; run as a user";
    fs::permissions(dir / "good", fs::perms::none);
    auto r = eng::readRegularFile(dir / "good", kBound);
    EXPECT_EQ(r.status, Status::Denied);
    EXPECT_NE(r.why.find("permission denied"), std::string::npos) << r.why;
}

TEST_F(HostileFiles, AtomicWritesNeverReplaceWhatIsNotARegularFile) {
    const char* refused[] = {"folder", "folder-link", "fifo", "zero", "dangling"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        auto before = typeOf(dir / name);
        auto r = eng::writeFileAtomic(dir / name, std::string_view("new"));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("it is not replaced"), std::string::npos) << r.error;
        EXPECT_EQ(typeOf(dir / name), before);
        EXPECT_TRUE(temporaries().empty());
    }
    EXPECT_FALSE(fs::exists(dir / "none")) << "the dangling link's target was made";
    EXPECT_TRUE(fs::exists(dir / "folder" / "inside"));
}

TEST_F(HostileFiles, AtomicWriteThroughALinkReplacesItsTargetAndKeepsTheLink) {
    auto r = eng::writeFileAtomic(dir / "good-link", std::string_view("new"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(typeOf(dir / "good-link"), fs::file_type::symlink);
    EXPECT_EQ(eng::readRegularFile(dir / "good", kBound).bytes, "new");
    EXPECT_TRUE(temporaries().empty());
}

// prefs.json as each hostile entry: defaults at once, one line saying what it is, the entry
// kept aside as it is, and the next change written to a fresh regular file.
TEST_F(HostileFiles, PreferencesStartFromDefaultsAndKeepAHostileFileAside) {
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "a folder"},
        {"fifo", "a named pipe"},
        {"zero", "a symbolic link to a character device"},
        {"dangling", "a symbolic link to nothing"},
    };
    for (auto [name, what] : cases) {
        SCOPED_TRACE(name);
        auto data = dir / (std::string("data-") + name);
        fs::create_directories(data);
        fs::rename(dir / name, data / "prefs.json");
        auto type = typeOf(data / "prefs.json");
        eng::Log log;
        log.setQuiet(true);
        eng::Prefs p(data / "prefs.json", log);
        EXPECT_FALSE(p.hasKey("a"));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(what), std::string::npos) << log.lines()[0];
        std::vector<fs::path> aside;
        for (auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0)
                aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(typeOf(aside[0]), type);
        EXPECT_NE(log.lines()[0].find(aside[0].string()), std::string::npos) << log.lines()[0];

        p.setInt("a", 3);
        EXPECT_TRUE(p.flush());
        EXPECT_EQ(typeOf(data / "prefs.json"), fs::file_type::regular);
        EXPECT_EQ(eng::Prefs(data / "prefs.json", log).getInt("a"), 3);
        EXPECT_EQ(typeOf(aside[0]), type);
    }
}

TEST_F(HostileFiles, PreferencesNobodyMayReadStayWhereTheyAreUnchanged) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000; run as a user";
    writeFile(dir / "prefs.json", R"({"ints": {"a": 1}, "floats": {}})");
    fs::permissions(dir / "prefs.json", fs::perms::none);
    eng::Log log;
    log.setQuiet(true);
    eng::Prefs p(dir / "prefs.json", log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("permission denied"), std::string::npos) << log.lines()[0];
    p.setInt("b", 2);  // kept for this session only
    p.flush();
    EXPECT_EQ(p.getInt("b"), 2);
    fs::permissions(dir / "prefs.json", fs::perms::owner_read);
    EXPECT_EQ(eng::readRegularFile(dir / "prefs.json", kBound).bytes,
              R"({"ints": {"a": 1}, "floats": {}})");
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("prefs.json."), std::string::npos) << e.path();
}

}  // namespace
