// The data folder's lock and the clean-up it makes safe: one holder at a time, released when
// the holder goes; stale temporaries of killed writes removed, nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/storage/atomic_file.h"
#include "engine/storage/folder_lock.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using State = eng::FolderLock::State;
using testsupport::makeTempDir;
using testsupport::writeFile;

class FolderLockTest : public ::testing::Test {
  protected:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir = makeTempDir("lock");
};

// Each acquire opens the file anew, so a second one conflicts even within one process.
TEST_F(FolderLockTest, OneHolderAtATimeNamedToTheOthers) {
    {
        auto first = eng::FolderLock::acquire(dir / "lock");
        ASSERT_EQ(first.state(), State::Held) << first.error();
        auto second = eng::FolderLock::acquire(dir / "lock");
        EXPECT_EQ(second.state(), State::Busy);
        EXPECT_EQ(second.holder(), ::getpid());
        // Moving the holder keeps the lock.
        eng::FolderLock moved = std::move(first);
        EXPECT_EQ(eng::FolderLock::acquire(dir / "lock").state(), State::Busy);
    }
    EXPECT_EQ(eng::FolderLock::acquire(dir / "lock").state(), State::Held);
}

// Anything else in the lock file's place would leave the folder unguarded: it is moved aside
// untouched (a link's target is never made or opened) and a fresh lock is held.
TEST_F(FolderLockTest, WhatStandsInTheLockFilesPlaceIsMovedAsideAndAFreshLockTaken) {
    fs::create_directories(dir / "folder");
    fs::create_symlink(dir / "elsewhere", dir / "dangling");
    writeFile(dir / "target", "kept");
    fs::create_symlink(dir / "target", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const struct {
        const char* name;
        const char* said;
        fs::file_type aside;
    } cases[] = {
        {"folder", "a folder", fs::file_type::directory},
        {"dangling", "a symbolic link to nothing", fs::file_type::symlink},
        {"link", "a symbolic link", fs::file_type::symlink},
        {"fifo", "a named pipe", fs::file_type::fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lock = eng::FolderLock::acquire(dir / c.name);
        EXPECT_EQ(lock.state(), State::Held) << lock.error();
        EXPECT_NE(lock.replaced().find(std::string("the lock file ") + (dir / c.name).string() +
                                       " was " + c.said),
                  std::string::npos)
            << lock.replaced();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / c.name)));
        // The thing moved aside is where the line says, as it was.
        auto at = lock.replaced().find("moved it to ");
        ASSERT_NE(at, std::string::npos);
        fs::path aside =
            lock.replaced().substr(at + 12, lock.replaced().find(" and took") - at - 12);
        EXPECT_EQ(fs::symlink_status(aside).type(), c.aside) << aside;
        // Held for real: a second taker is turned away.
        EXPECT_EQ(eng::FolderLock::acquire(dir / c.name).state(), State::Busy);
    }
    EXPECT_FALSE(fs::exists(dir / "elsewhere")) << "the link was followed";
    EXPECT_EQ(eng::readFile(dir / "target").value_or(""), "kept");
    // A lock file of our own is simply taken.
    EXPECT_EQ(eng::FolderLock::acquire(dir / "folder").replaced(), "");
}

// The id of a process that has ended (and been reaped).
long endedProcess() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(FolderLockTest, StaleTemporariesOfTheGivenNamesAreRemovedAndNothingElse) {
    const std::string dead = std::to_string(endedProcess());
    const std::string alive = std::to_string(::getpid());
    const std::set<std::string> stale = {"cd.txt.tmp-" + dead + "-123",
                                         "prefs.json.tmp-" + dead + "-4"};
    const std::set<std::string> kept = {
        "cd.txt",
        "cd.txt.tmp-" + alive + "-5",  // a write that may still be running
        "cd.txt.tmp-x-5",
        "cd.txt.tmp-" + dead,
        "cd.txt.tmp-" + dead + "-",
        "cd.txt.tmp--5",
        "cd.txt.tmp-" + dead + "-5.bak",
        "notes.txt.tmp-" + dead + "-5",  // not a file the caller writes
        "cd.txt.unreadable-20240305-090700",
    };
    for (const auto& f : stale)
        writeFile(dir / f, "x");
    for (const auto& f : kept)
        writeFile(dir / f, "x");
    // Matching names that are not plain files are left too.
    fs::create_directories(dir / ("cd.txt.tmp-" + dead + "-6") / "inside");
    fs::create_symlink(dir / "cd.txt", dir / ("cd.txt.tmp-" + dead + "-7"));

    auto removed = eng::removeStaleTemporaries(dir, {"cd.txt", "prefs.json"});
    std::set<std::string> removedNames;
    for (const auto& p : removed)
        removedNames.insert(p.filename().string());
    EXPECT_EQ(removedNames, stale);
    std::set<std::string> left;
    for (auto& e : fs::directory_iterator(dir))
        left.insert(e.path().filename().string());
    std::set<std::string> expected = kept;
    expected.insert("cd.txt.tmp-" + dead + "-6");
    expected.insert("cd.txt.tmp-" + dead + "-7");
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(fs::exists(dir / "cd.txt")) << "the link's target went";
}

}  // namespace
