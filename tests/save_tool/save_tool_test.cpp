// tingli-save as a user runs it: show prints the record's fields in dictionary order, write makes
// a file that both this project and the reference serializer read back as the same record, and
// hostile input of every kind is one line on stderr and a non-zero exit, never a crash or hang.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/存档.h"
#include "records/存档格式.h"
#include "参考序列化器.h"
#include "记录文本.h"

extern char** environ;

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;    // exit status, -1 when the tool did not exit normally
    int signal = 0;     // the signal that ended it, if any
    bool hung = false;  // still running after the time limit (then killed)
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    return 参考序列化器::文件内容(p);
}

void spit(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
}

std::string bytesText(const std::vector<uint8_t>& b) {
    return {b.begin(), b.end()};
}

// Runs the tool with `args`; a sanitizer report exits 86 so it cannot pass for an input error.
// `fileSizeLimit` (bytes, 0 for none) is set in the child as `ulimit -f` would.
Outcome runTool(const std::vector<std::string>& args, const fs::path& scratch,
                rlim_t fileSizeLimit = 0) {
    const fs::path out = scratch / "stdout", err = scratch / "stderr";
    std::vector<std::string> env = {"ASAN_OPTIONS=exitcode=86", "UBSAN_OPTIONS=exitcode=86"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 &&
            std::strncmp(*e, "UBSAN_OPTIONS=", 14) != 0)
            env.emplace_back(*e);
    std::vector<char*> argv = {const_cast<char*>(TINGLI_SAVE_TOOL)}, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int n = ::open("/dev/null", O_RDONLY);
        if (o < 0 || e < 0 || n < 0) ::_exit(127);
        ::dup2(n, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        if (fileSizeLimit) {
            struct rlimit limit = {fileSizeLimit, fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    Outcome r;
    if (pid < 0) return r;
    int ws = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &ws, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            r.hung = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &ws, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
    if (WIFSIGNALED(ws)) r.signal = WTERMSIG(ws);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// A record built as the tool's write builds it: every entry added in order.
玩家 addedInOrder(const 玩家& p) {
    玩家 q = 玩家::空记录();
    for (const auto& [k, v] : p.音感关卡)
        q.音感关卡.添加(k, v);
    for (const auto& [k, v] : p.节奏感关卡)
        q.节奏感关卡.添加(k, v);
    for (const auto& [k, c] : p.闯关字典)
        q.闯关字典.添加(k, c);
    q.当前闯关索引 = p.当前闯关索引;
    return q;
}

class SaveTool : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tingli-save-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scratch");
    }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome tool(const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
        return runTool(args, dir_ / "scratch", fileSizeLimit);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string saveFile(const std::string& name, const 玩家& p) {
        spit(dir_ / name, bytesText(写成字节(p)));
        return path(name);
    }

    fs::path dir_;
};

// Records whose every field must survive show and write: odd keys and texts, the lowest and
// highest levels, a current key that is no run's, levels out of order.
std::vector<std::pair<const char*, std::function<玩家()>>> records() {
    return {
        {"default", [] { return 玩家(); }},
        {"empty", [] { return 玩家::空记录(); }},
        {"runs",
         [] {
             玩家 p;
             p.闯关字典.添加("20240305-09:07", 闯关("20240305-09:07", 10, 3));
             p.闯关字典.添加("20240305-09:07 (2)", 闯关("20240305-09:07 (2)", 0, 7));
             p.当前闯关索引 = "20240305-09:07 (2)";
             return p;
         }},
        {"unusual",
         [] {
             玩家 p = 玩家::空记录();
             p.音感关卡.添加(7, true);
             p.音感关卡.添加(1, false);
             p.音感关卡.添加(10, true);
             p.节奏感关卡.添加(10, false);
             p.闯关字典.添加("x", 闯关("", 0, 10));
             p.闯关字典.添加(" quote\" back\\ tab\t"s, 闯关("another time", 1, 2));
             p.闯关字典.添加("闯关「一」 🎵 é", 闯关("闯关「一」 🎵 é", 5, 5));
             p.闯关字典.添加(std::string(20000, 'x'), 闯关("", 0, 9));
             p.当前闯关索引 = "no run has this key";
             return p;
         }},
        {"many",
         [] {
             玩家 p;
             for (int i = 0; i < 1000; ++i) {
                 std::string k = "run-" + std::to_string(i);
                 p.闯关字典.添加(k, 闯关(k, i % 11, (i * 7) % 11));
             }
             p.当前闯关索引 = "run-999";
             return p;
         }},
    };
}

TEST_F(SaveTool, ShowPrintsTheFieldsInDictionaryOrder) {
    玩家 p = 玩家::空记录();
    p.音感关卡.添加(2, false);
    p.音感关卡.添加(1, true);
    p.节奏感关卡.添加(-5, true);
    p.闯关字典.添加("b", 闯关("t", 1, 2));
    p.闯关字典.添加("a", 闯关("a", 0, 3));
    Outcome r = tool({"show", saveFile("cd.txt", p)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto expected = nlohmann::ordered_json::parse(R"({
        "音感关卡": {"2": false, "1": true},
        "节奏感关卡": {"-5": true},
        "闯关字典": [
            {"键": "b", "创建时间": "t", "音感测试最高成绩": 1, "节奏感测试最高成绩": 2},
            {"键": "a", "创建时间": "a", "音感测试最高成绩": 0, "节奏感测试最高成绩": 3}],
        "当前闯关索引": null})");
    // UTF-8 as it is, not \u escapes.
    EXPECT_NE(r.out.find("\"节奏感测试最高成绩\": 2"), std::string::npos) << r.out;
    // Compared as text, so the order of the fields counts too.
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out).dump(), expected.dump());
}

TEST_F(SaveTool, ShowWriteShowKeepsEveryField) {
    for (const auto& [name, make] : records()) {
        SCOPED_TRACE(name);
        玩家 p = make();
        Outcome first = tool({"show", saveFile("a.txt", p)});
        ASSERT_EQ(first.status, 0) << first.err;
        spit(dir_ / "a.json", first.out);

        Outcome written = tool({"write", path("a.json"), path("b.txt")});
        ASSERT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(written.err, "");
        Outcome again = tool({"show", path("b.txt")});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.out, first.out);

        // The written file is the record itself, history included, since these were all built
        // by adding in order.
        std::string b = slurp(dir_ / "b.txt");
        auto back = 读成玩家(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
        ASSERT_TRUE(back) << back.error().text();
        EXPECT_EQ(记录文本::文本(back.value()), 记录文本::文本(p));
        EXPECT_EQ(b, bytesText(写成字节(p)));

        Outcome checked = tool({"check", path("b.txt")});
        EXPECT_EQ(checked.status, 0) << checked.err;
        EXPECT_EQ(checked.err, "");
    }
}

TEST_F(SaveTool, WriteRebuildsTheHistoryOfAddingInOrder) {
    // Levels changed after they were added: the file records a later dictionary version, which
    // the JSON form does not carry. The rewritten file has the history of adding in order.
    玩家 p;
    p.音感关卡.设置(5, true);
    p.音感关卡.设置(2, false);
    p.节奏感关卡.设置(9, true);
    Outcome shown = tool({"show", saveFile("a.txt", p)});
    ASSERT_EQ(shown.status, 0) << shown.err;
    spit(dir_ / "a.json", shown.out);
    ASSERT_EQ(tool({"write", path("a.json"), path("b.txt")}).status, 0);
    EXPECT_EQ(slurp(dir_ / "b.txt"), bytesText(写成字节(addedInOrder(p))));
    EXPECT_NE(slurp(dir_ / "b.txt"), slurp(dir_ / "a.txt"));
}

TEST_F(SaveTool, ReferenceSerializerReadsWhatWriteWrote) {
    std::string why;
    auto reference = 参考序列化器::参考输出(why);
    ASSERT_TRUE(reference) << why;
    const fs::path out = dir_ / "written";
    fs::create_directories(out);
    // "unusual" holds an empty key and one with a NUL, which the game never makes: write
    // refuses it (see HostileInputIsOneLineAndANonZeroExit), so it is only shown here.
    const char* cases[] = {"fresh", "one",     "several",    "nullcurrent",
                           "many",  "unlocks", "distinctkey"};
    {
        Outcome shown = tool({"show", (*reference / "unusual.bin").string()});
        ASSERT_EQ(shown.status, 0) << shown.err;
        spit(dir_ / "in.json", shown.out);
        Outcome refused = tool({"write", path("in.json"), (out / "unusual.bin").string()});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("闯关字典[1] (the run \"\"): a run's key is never empty"),
                  std::string::npos)
            << refused.err;
    }
    std::vector<std::pair<std::string, std::string>> expected;
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const std::string bin = (*reference / (c + ".bin"s)).string();
        Outcome shown = tool({"show", bin});
        ASSERT_EQ(shown.status, 0) << shown.err;
        spit(dir_ / "in.json", shown.out);
        Outcome written = tool({"write", path("in.json"), (out / (c + ".bin"s)).string()});
        ASSERT_EQ(written.status, 0) << written.err;

        std::string b = slurp(bin);
        auto original = 读成玩家(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
        ASSERT_TRUE(original) << original.error().text();
        expected.emplace_back(c, 记录文本::文本(addedInOrder(original.value())));
    }
    ASSERT_TRUE(参考序列化器::读取全部(out, why)) << why;
    for (const auto& [c, text] : expected) {
        SCOPED_TRACE(c);
        EXPECT_EQ(slurp(out / (c + ".txt")), text);
    }
}

TEST_F(SaveTool, HelpGoesToStandardOutput) {
    Outcome r = tool({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("tingli-save show FILE"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

// One hostile case: `args` with $IN (a file holding `input`, when given), $OUT (the target, which
// exists beforehand holding "old" and must keep it), $DIR (the test's folder) and $FIFO (a
// named pipe nobody writes) replaced.
struct Hostile {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> input;
    const char* fragment;  // a part of the expected message
    int status = 1;
};

// `n` levels of `open`, then `middle`, then `n` of `close`.
std::string deep(size_t n, const char* open, const char* middle, const char* close) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += open;
    s += middle;
    for (size_t i = 0; i < n; ++i)
        s += close;
    return s;
}

// The JSON form with one run whose fields are `run`, levels and current key valid.
std::string withRun(const std::string& run) {
    return R"({"音感关卡": {"1": true}, "节奏感关卡": {}, "闯关字典": [)" + run +
           R"(], "当前闯关索引": null})";
}
std::string withLevels(const std::string& levels) {
    return R"({"音感关卡": )" + levels +
           R"(, "节奏感关卡": {}, "闯关字典": [], "当前闯关索引": null})";
}
std::string run(const std::string& score) {
    return R"({"键": "a", "创建时间": "a", "音感测试最高成绩": )" + score +
           R"(, "节奏感测试最高成绩": 0})";
}

std::vector<Hostile> hostileCases() {
    std::string save = bytesText(写成字节(玩家()));
    std::mt19937 rng(7);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng());
    const std::vector<std::string> write = {"write", "$IN", "$OUT"};
    std::vector<Hostile> cases = {
        // Usage.
        {"no command", {}, {}, "no command", 2},
        {"unknown command", {"shw", "x"}, {}, "unknown command shw", 2},
        {"show without a file", {"show"}, {}, "wrong number of arguments", 2},
        {"write with one file", {"write", "$IN"}, "{}", "wrong number of arguments", 2},
        // Files that cannot be read.
        {"missing file", {"show", "$DIR/none"}, {}, "no such file"},
        {"folder", {"show", "$DIR"}, {}, "is a folder"},
        {"named pipe", {"check", "$FIFO"}, {}, "it is a named pipe (FIFO)"},
        {"device", {"check", "/dev/zero"}, {}, "it is a character device"},
        {"missing JSON file", {"write", "$DIR/none.json", "$OUT"}, {}, "no such file"},
        // Files that are not save files.
        {"empty file", {"check", "$IN"}, "", "empty file"},
        {"random bytes", {"check", "$IN"}, noise, "not a player record"},
        {"JSON as a save file", {"show", "$IN"}, withLevels("{}"), "no stream header"},
        {"cut save file", {"show", "$IN"}, save.substr(0, save.size() / 2), "not a player record"},
        {"save file missing its end",
         {"check", "$IN"},
         save.substr(0, save.size() - 1),
         "no message end"},
        {"bytes after the record",
         {"check", "$IN"},
         save + "xyz",
         "not a player record: 3 byte(s) after the end of the record"},
        {"a run, not a player",
         {"check", "$IN"},
         bytesText(写成字节(闯关("a", 1, 2))),
         "expected a 玩家 object"},
        // JSON that is not the record.
        {"empty JSON file", write, "", "not valid JSON"},
        {"cut JSON", write, withLevels("{}").substr(0, 30), "not valid JSON"},
        {"NUL in JSON", write, "{\0}"s, "not valid JSON"},
        {"not UTF-8", write, withRun(R"({"键": "\xff"})"), "not valid JSON"},
        {"lone surrogate", write, withRun(R"({"键": "\ud800"})"), "not valid JSON"},
        {"deep arrays", write, deep(200000, "[", "", "]"), "expected an object, got an array"},
        {"deep objects", write, deep(200000, R"({"a":)", "1", "}"), "音感关卡: missing"},
        {"unclosed deep arrays", write, std::string(200000, '['), "not valid JSON"},
        {"top level array", write, "[]", "expected an object"},
        {"missing field", write, R"({"音感关卡": {}, "节奏感关卡": {}, "闯关字典": []})",
         "当前闯关索引: missing"},
        {"unknown field", write, withLevels("{}").replace(1, 0, R"("额外": 1, )"),
         "额外: unknown field"},
        {"repeated JSON key", write, withLevels("{}").replace(1, 0, R"("闯关字典": [], )"),
         "names the key \"闯关字典\" twice"},
        {"levels not an object", write, withLevels("[true]"), "音感关卡: expected an object"},
        {"level flag not a boolean", write, withLevels(R"({"1": 1})"), "expected true or false"},
        {"level key not a number", write, withLevels(R"({"one": true})"), "32-bit integer"},
        {"level key with a fraction", write, withLevels(R"({"1.5": true})"), "32-bit integer"},
        {"level key too big", write, withLevels(R"({"2147483648": true})"), "32-bit integer"},
        {"same level twice", write, withLevels(R"({"1": true, "01": false})"),
         "level 01 appears twice"},
        {"runs not an array", write,
         R"({"音感关卡": {}, "节奏感关卡": {}, "闯关字典": {}, "当前闯关索引": null})",
         "闯关字典: expected an array"},
        {"run not an object", write, withRun("3"), "闯关字典[0]: expected an object"},
        {"run missing a score", write,
         withRun(R"({"键": "a", "创建时间": "a", "音感测试最高成绩": 1})"),
         "节奏感测试最高成绩: missing"},
        {"key not a string", write,
         withRun(R"({"键": 1, "创建时间": "a", "音感测试最高成绩": 1, "节奏感测试最高成绩": 0})"),
         "键: expected a string, got an integer"},
        {"score as text", write, withRun(run(R"("3")")), "expected an integer, got a string"},
        {"score with a fraction", write, withRun(run("1.5")), "got a floating-point number"},
        {"score 2^31", write, withRun(run("2147483648")), "does not fit a 32-bit integer"},
        {"score below -2^31", write, withRun(run("-2147483649")), "does not fit a 32-bit integer"},
        {"score 2^64", write, withRun(run("18446744073709551616")), "floating-point"},
        {"score 1e400", write, withRun(run("1e400")), "number overflow"},
        {"score null", write, withRun(run("null")), "got a null"},
        // Values the game never writes.
        {"level 0", write, withLevels(R"({"0": true})"),
         "音感关卡.0: the game has levels 1 to 10 only"},
        {"level 11", write, withLevels(R"({"1": true, "11": true})"), "音感关卡.11: the game has"},
        {"level -5", write, withLevels(R"({"-5": false})"), "音感关卡.-5: the game has"},
        {"best level -5", write, withRun(run("-5")),
         "闯关字典[0] (the run \"a\").音感测试最高成绩: -5 is not a level the game records (0 "
         "to 10)"},
        {"best level 11", write, withRun(run("11")), "音感测试最高成绩: 11 is not a level"},
        {"best level 2^31-1", write, withRun(run("2147483647")),
         "音感测试最高成绩: 2147483647 is not a level"},
        {"second test's best level", write,
         withRun(
             R"({"键": "a", "创建时间": "a", "音感测试最高成绩": 1, "节奏感测试最高成绩": 100000})"),
         "节奏感测试最高成绩: 100000 is not a level"},
        {"empty run key", write,
         withRun(
             run("1") +
             R"(, {"键": "", "创建时间": "a", "音感测试最高成绩": 1, "节奏感测试最高成绩": 0})"),
         "闯关字典[1] (the run \"\"): a run's key is never empty"},
        {"NUL in a run key", write,
         withRun(
             R"({"键": "a\u0000b", "创建时间": "a", "音感测试最高成绩": 1, "节奏感测试最高成绩": 0})"),
         "a run's key never holds a NUL character"},
        {"same run key twice", write, withRun(run("1") + "," + run("2")),
         "闯关字典[1].键: the key \"a\" appears twice"},
        // A bad run after good ones is named by its place in the whole array.
        {"bad score after a good run", write,
         withRun(
             run("1") + "," +
             R"({"键": "b", "创建时间": "b", "音感测试最高成绩": 1.5, "节奏感测试最高成绩": 0})"),
         "闯关字典[1].音感测试最高成绩: expected an integer, got a floating-point number"},
        {"number between runs", write, withRun(run("1") + ", 3, " + run("2")),
         "闯关字典[1]: expected an object, got an integer"},
        {"array after a run", write, withRun(run("1") + ", []"),
         "闯关字典[1]: expected an object, got an array"},
        {"repeated key after good runs", write,
         withRun(run("1") + "," + R"({"键": "b", "创建时间": "b", "音感测试最高成绩": 1,)" +
                 R"( "节奏感测试最高成绩": 0}, )" + run("3")),
         "闯关字典[2].键: the key \"a\" appears twice"},
        {"current key not a string", write,
         withLevels("{}").replace(withLevels("{}").find("null"), 4, "7"),
         "当前闯关索引: expected a string"},
        // Targets that cannot be written.
        {"target is a folder", {"write", "$IN", "$DIR"}, withLevels("{}"), "is a folder"},
        {"target folder missing",
         {"write", "$IN", "$DIR/none/cd.txt"},
         withLevels("{}"),
         "cannot create"},
        // Targets that are not regular files, refused before the input is read (it is not JSON).
        {"target is a named pipe", {"write", "$IN", "$FIFO"}, "{", "is a named pipe"},
        {"target links to a device",
         {"write", "$IN", "$DIR/zero-link"},
         "{",
         "is a symbolic link to a character device (/dev/zero)"},
        {"target links to nothing",
         {"write", "$IN", "$DIR/dangling-link"},
         "{",
         "is a symbolic link to nothing"},
        {"target is a folder, input missing",
         {"write", "$DIR/none.json", "$DIR"},
         {},
         "is a folder"},
    };
    return cases;
}

TEST_F(SaveTool, HostileInputIsOneLineAndANonZeroExit) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir_ / "zero-link");
    fs::create_symlink(dir_ / "nothing", dir_ / "dangling-link");
    for (const Hostile& h : hostileCases()) {
        SCOPED_TRACE(h.name);
        spit(dir_ / "out.txt", "old");
        std::vector<std::string> args;
        for (std::string a : h.args) {
            for (auto [from, to] : {std::pair<std::string, std::string>{"$IN", path("in")},
                                    {"$OUT", path("out.txt")},
                                    {"$DIR", dir_.string()},
                                    {"$FIFO", path("fifo")}})
                if (a.starts_with(from)) a = to + a.substr(from.size());
            args.push_back(a);
        }
        fs::remove(dir_ / "in");
        if (h.input) spit(dir_ / "in", *h.input);

        Outcome r = tool(args);
        EXPECT_FALSE(r.hung);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, h.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("tingli-save: ")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(h.fragment), std::string::npos) << r.err;
        // A failed write leaves the target as it was and no temporary file behind.
        EXPECT_EQ(slurp(dir_ / "out.txt"), "old");
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
    // The targets that are not files are still what they were.
    EXPECT_EQ(fs::symlink_status(dir_ / "fifo").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::symlink_status(dir_ / "zero-link").type(), fs::file_type::symlink);
    EXPECT_EQ(fs::symlink_status(dir_ / "dangling-link").type(), fs::file_type::symlink);
    EXPECT_FALSE(fs::exists(dir_ / "nothing"));
}

// A link to a regular file is written through: the target gets the record, the link stays.
TEST_F(SaveTool, WriteThroughALinkReplacesItsTarget) {
    spit(dir_ / "real.txt", "old");
    fs::create_symlink(dir_ / "real.txt", dir_ / "cd.txt");
    spit(dir_ / "in.json", withLevels(R"({"3": true})"));
    Outcome r = tool({"write", path("in.json"), path("cd.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::symlink_status(dir_ / "cd.txt").type(), fs::file_type::symlink);
    玩家 expected = 玩家::空记录();
    expected.音感关卡.添加(3, true);
    EXPECT_EQ(slurp(dir_ / "real.txt"), bytesText(写成字节(expected)));
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// The tool reads save files under the game's rule: one byte over the game's bound is refused,
// as the game refuses it (a sparse file: nothing of it is read).
TEST_F(SaveTool, ASaveFileOverTheGamesBoundIsRefusedAsTheGameRefusesIt) {
    for (const char* command : {"check", "show"}) {
        SCOPED_TRACE(command);
        { std::ofstream(dir_ / "big.txt"); }
        fs::resize_file(dir_ / "big.txt", 存档::存档上限 + 1);
        Outcome r = tool({command, path("big.txt")});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("it is larger than " + std::to_string(存档::存档上限) +
                             " bytes, the largest save file the game reads"),
                  std::string::npos)
            << r.err;
    }
}

// Under a file-size limit below the record's size the write fails like one on a full disk: one
// line, the old file kept, the temporary removed; the tool is not killed by SIGXFSZ.
TEST_F(SaveTool, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    玩家 p;
    for (int i = 0; i < 2000; ++i)
        p.闯关字典.添加("run-" + std::to_string(i), 闯关("run-" + std::to_string(i), i % 11, 3));
    Outcome shown = tool({"show", saveFile("a.txt", p)});
    ASSERT_EQ(shown.status, 0) << shown.err;
    spit(dir_ / "in.json", shown.out);
    ASSERT_GT(slurp(dir_ / "a.txt").size(), 16384u);
    spit(dir_ / "cd.txt", "old");
    Outcome r = tool({"write", path("in.json"), path("cd.txt")}, 16384);
    EXPECT_EQ(r.signal, 0) << "killed by signal " << r.signal;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(slurp(dir_ / "cd.txt"), "old");
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

}  // namespace
