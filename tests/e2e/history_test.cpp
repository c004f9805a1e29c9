// The history screen of the real program, in a window on a private X display at 1280 x 720:
// a save file of 30 runs written by the save tool, the screen opened by its button and scrolled
// to its end by the End key through the window's event queue; the dumps and screenshots show
// the newest run first, the oldest at the end, and the plot drawn in the pitch and rhythm colours.
#include <gtest/gtest.h>

#include <fstream>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using e2e::ProgramRun;

std::string 时间(int i) {
    char b[32];
    std::snprintf(b, sizeof b, "20240601-%02d:%02d", 8 + i / 60, i % 60);
    return b;
}

// The stamps of the rows whose text is shown, top first.
std::vector<std::string> 行时间(const fs::path& dump) {
    std::ifstream in(dump);
    Json d = Json::parse(in, nullptr, false);
    std::vector<std::pair<double, std::string>> rows;
    if (d.is_discarded()) return {};
    for (auto& o : d["objects"])
        if (o["name"] == "成绩文本" && o.contains("text")) {
            std::string t = o["text"];
            rows.push_back({o["rect"][1].get<double>(), t.substr(0, t.find("\u3000"))});
        }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (auto& r : rows)
        out.push_back(r.second);
    return out;
}

TEST_F(ProgramRun, WindowHistoryShowsItsPlotAndScrollsToTheOldestRun) {
    const int n = 30;
    Json save = {{"音感关卡", Json::object()}, {"节奏感关卡", Json::object()}};
    for (int l = 1; l <= 10; ++l) {
        save["音感关卡"][std::to_string(l)] = l <= 3;
        save["节奏感关卡"][std::to_string(l)] = l <= 3;
    }
    save["闯关字典"] = Json::array();
    for (int i = 0; i < n; ++i)
        save["闯关字典"].push_back({{"键", 时间(i)},
                                    {"创建时间", 时间(i)},
                                    {"音感测试最高成绩", std::min(10, 2 + i / 4)},
                                    {"节奏感测试最高成绩", (i * 3) % 11}});
    save["当前闯关索引"] = 时间(n - 1);
    std::ofstream(scratch / "save.json") << save.dump();
    auto w = e2e::run({TINGLI_SAVE_TOOL, "write", (scratch / "save.json").string(),
                       (scratch / "data" / "cd.txt").string()},
                      {}, scratch, 20);
    ASSERT_EQ(w.exitCode, 0) << w.err;

    e2e::VirtualDisplay x(scratch);
    ASSERT_FALSE(x.display().empty()) << x.error();
    auto top = scratch / "history.png", end = scratch / "history-end.png";
    auto topDump = scratch / "history.json", endDump = scratch / "history-end.json";
    runProgram(
        {"--script", script({"click 历史成绩", "wait 0.5", "screenshot " + top.string(),
                             "dump " + topDump.string(), "key End", "wait 0.3",
                             "screenshot " + end.string(), "dump " + endDump.string(), "quit"})
                         .string()},
        e2e::windowEnv(x), true);

    auto first = 行时间(topDump), last = 行时间(endDump);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(first.front(), 时间(n - 1)) << "the newest run on top";
    EXPECT_EQ(last.back(), 时间(0)) << "the oldest run at the end";

    std::string error;
    auto layout = e2e::TemplateLayout::load(
        fs::path(TINGLI_TEST_ASSETS) / "UI/历史成绩/历史成绩.json", &error);
    ASSERT_TRUE(layout) << error;
    auto plot = layout->rect({"进步图区"});
    ASSERT_TRUE(plot);
    for (const auto& shot : {top, end}) {
        SCOPED_TRACE(shot.filename().string());
        auto p = picture(shot);
        ASSERT_EQ(p.width(), 1280);
        ASSERT_EQ(p.height(), 720);
        e2e::PixelBox box = p.toPixels(*plot);
        EXPECT_GT(p.shareNear(box, *e2e::parseColour("#4FA3E0"), 40), 0.08) << "pitch part";
        EXPECT_GT(p.shareNear(box, *e2e::parseColour("#F2B134"), 40), 0.04) << "rhythm part";
    }
}

}  // namespace
