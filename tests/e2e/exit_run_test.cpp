// A challenge run left by "返回" on the real program: confirmed, it ends as a closed window ends
// it. The run left in its rhythm test (nothing of it saved yet) is followed by a whole run ended
// by its rhythm failure, which saves; the save tool must then show what the same steps show
// when the first run ended by quitting the program instead, and a new start followed.
#include <nlohmann/json.hpp>

#include "program_run.h"

namespace e2e {
namespace {

using Json = nlohmann::json;

// Into the rhythm test of a new run: the pitch test failed with nothing picked, and confirmed.
const std::vector<std::string> kToRhythm = {"click 首页/闯关模式", "wait 4", "click 音感测试/提交",
                                            "click 音感测试/提交", "wait 1"};
// A whole run: the rhythm test failed too, and confirmed, which saves the run's end.
std::vector<std::string> wholeRun() {
    std::vector<std::string> s = kToRhythm;
    s.insert(s.end(), {"wait 7", "click 节奏感测试/提交", "click 节奏感测试/提交", "wait 0.5"});
    return s;
}

class ExitRun : public ProgramRun {
  protected:
    Json record() {
        auto show = e2e::run({TINGLI_SAVE_TOOL, "show", (scratch / "data" / "cd.txt").string()}, {},
                             scratch, 20);
        EXPECT_EQ(show.exitCode, 0) << show.err;
        return show.exitCode == 0 ? Json::parse(show.out) : Json();
    }
    // The record with the runs' stamps (the minute they started) left out.
    static Json unstamped(Json j) {
        Json runs = Json::array();
        for (const auto& r : j.at("闯关字典"))
            runs.push_back({r.at("音感测试最高成绩"), r.at("节奏感测试最高成绩")});
        const auto& all = j.at("闯关字典");
        const bool lastIsCurrent = !all.empty() && j.at("当前闯关索引") == all.back().at("键");
        return {{"runs", runs},
                {"levels", {j.at("音感关卡"), j.at("节奏感关卡")}},
                {"current is the last", lastIsCurrent}};
    }
    void play(std::vector<std::string> lines) {
        lines.push_back("quit");
        runProgram({"--headless", "--script", script(lines).string()}, {});
    }
};

TEST_F(ExitRun, AConfirmedExitLeavesTheRecordAClosedWindowLeaves) {
    // Left by Escape and Return, then a whole run in the same program.
    std::vector<std::string> s = kToRhythm;
    s.insert(s.end(),
             {"key Escape", "key Return", "wait 0.5", "dump " + (scratch / "home.json").string()});
    const auto run = wholeRun();
    s.insert(s.end(), run.begin(), run.end());
    play(s);
    ASSERT_FALSE(HasFailure());
    const Json left = record();

    // The program quit in the rhythm test, then a new start and a whole run.
    fs::remove_all(scratch / "data");
    fs::create_directories(scratch / "data");
    play(kToRhythm);
    EXPECT_FALSE(fs::exists(scratch / "data" / "cd.txt")) << "nothing of the run was saved";
    play(wholeRun());
    ASSERT_FALSE(HasFailure());
    const Json closed = record();

    ASSERT_FALSE(left.is_null());
    ASSERT_FALSE(closed.is_null());
    EXPECT_EQ(unstamped(left), unstamped(closed)) << left.dump() << "\n" << closed.dump();
    EXPECT_EQ(left.at("闯关字典").size(), 1u) << "the run left unsaved reached the save file";

    // The confirmed exit showed the home screen, the test and the confirm gone.
    std::ifstream in(scratch / "home.json");
    const Json dump = Json::parse(in);
    bool home = false;
    for (const auto& o : dump.at("objects")) {
        const std::string n = o.at("name");
        EXPECT_TRUE(n.find("节奏感测试") == std::string::npos &&
                    n.find("结束确认") == std::string::npos)
            << n << " still shown";
        home = home || n == "UI/首页/首页";
    }
    EXPECT_TRUE(home) << "the home screen is not shown";
}

}  // namespace
}  // namespace e2e
