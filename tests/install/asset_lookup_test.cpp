// The asset folder lookup: the --assets folder alone when given, else share/tingli of the
// executable's prefix, else the build's folder; a folder counts only when it holds the start scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "program/资源目录.h"

namespace {

namespace fs = std::filesystem;

// SetUp() builds a scratch tree with one folder for each situation the lookup can meet, and at()
// turns the short names in the tests into paths inside it. No program file is created under the
// bin folders: the lookup has to work from the program's path alone.
class AssetLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and a random number keep test runs going on at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("tingli-lookup-" + std::to_string(getpid()) + "-" +
                                            std::to_string(std::random_device{}()));
        withScene(root / "given");
        fs::create_directories(root / "given-empty");
        fs::create_directories(root / "prefix/bin");
        withScene(root / "prefix/share/tingli");
        fs::create_directories(root / "bare/bin");
        // Has the scenes folder but no start scene in it, so a lookup that checked only for the
        // folder would wrongly accept this prefix.
        fs::create_directories(root / "bare/share/tingli/scenes");
        withScene(root / "build/assets");
        // Makes a directory with the scene file's name, so a plain existence check is not enough
        // to pass.
        fs::create_directories(root / "build-folder-scene/scenes/开始.json");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw, so a failed removal cannot fail the test.
        fs::remove_all(root, ec);
    }
    // Makes dir count as an asset folder by writing a minimal start scene into it.
    static void withScene(const fs::path& dir) {
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes/开始.json") << R"({"objects": []})";
    }
    // "" stays "" (nothing given); anything else is a path under the scratch folder.
    std::string at(const std::string& rel) const {
        return rel.empty() ? "" : (root / rel).string();
    }

    // Set anew by SetUp() for each test and removed with everything in it by TearDown().
    fs::path root;
};

// One lookup: three inputs and the expected outcome. Paths are relative to the scratch folder, and
// "" means not given or, for the chosen folder, none found.
struct Case {
    const char* what;
    const char* given;  // --assets
    const char* exe;    // the program's path
    const char* build;  // the build's folder
    const char* chosen;
    // In the order of the search, ending with the chosen folder if there is one.
    std::vector<const char*> tried;
};

TEST_F(AssetLookup, TakesTheFirstFolderThatHoldsTheStartScene) {
    // For example, prefix/bin/tingli leads to prefix/share/tingli: the program's name and its bin
    // folder are dropped and share/tingli is added.
    const Case cases[] = {
        {"the flag wins over an installed prefix",
         "given",
         "prefix/bin/tingli",
         "build/assets",
         "given",
         {"given"}},
        {"a flag without the scene is not passed over",
         "given-empty",
         "prefix/bin/tingli",
         "build/assets",
         "",
         {"given-empty"}},
        {"the installed prefix wins over the build",
         "",
         "prefix/bin/tingli",
         "build/assets",
         "prefix/share/tingli",
         {"prefix/share/tingli"}},
        {"a prefix without the scene falls to the build",
         "",
         "bare/bin/tingli",
         "build/assets",
         "build/assets",
         {"bare/share/tingli", "build/assets"}},
        {"no known program path: the build",
         "",
         "",
         "build/assets",
         "build/assets",
         {"build/assets"}},
        {"a package has no build folder",
         "",
         "prefix/bin/tingli",
         "",
         "prefix/share/tingli",
         {"prefix/share/tingli"}},
        {"none holds it", "", "bare/bin/tingli", "", "", {"bare/share/tingli"}},
        {"a folder named like the scene is not the scene",
         "",
         "",
         "build-folder-scene",
         "",
         {"build-folder-scene"}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as all rows share the same checks.
        SCOPED_TRACE(c.what);
        资源目录结果 r = 找资源目录(at(c.given), at(c.exe), at(c.build));
        EXPECT_EQ(r.目录, at(c.chosen));
        std::vector<std::string> tried;
        for (const char* t : c.tried)
            tried.push_back(at(t));
        // Whole lists are compared, so the order counts and a folder listed after the chosen one
        // fails the test.
        EXPECT_EQ(r.试过, tried);
    }
}

TEST_F(AssetLookup, TheErrorLineNamesEveryFolderTried) {
    // Neither folder holds the scene, so the search goes through both and the message has two
    // paths to name.
    资源目录结果 r = 找资源目录("", at("bare/bin/tingli"), at("given-empty"));
    ASSERT_TRUE(r.目录.empty());
    std::string line = 资源目录错误(r);
    EXPECT_NE(line.find("scenes/开始.json"), std::string::npos) << line;
    EXPECT_NE(line.find(at("bare/share/tingli")), std::string::npos) << line;
    EXPECT_NE(line.find(at("given-empty")), std::string::npos) << line;
    // The message must stay on one line, with no line break at its end either.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST(ProgramPath, NamesThisRunningProgram) {
    fs::path p = 本程序路径();
    EXPECT_TRUE(p.is_absolute()) << p;
    // This is the file name of the test program itself, so renaming that program means changing
    // this line.
    EXPECT_EQ(p.filename(), "test_install");
    EXPECT_TRUE(fs::is_regular_file(p)) << p;
}

}  // namespace
