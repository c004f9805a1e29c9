// The pitch test's verdict on a staff, in a 1280 x 720 window on a private Xvfb display: nothing
// on the staff while answering (it would give the answer away), then after the submit a light
// card in the top right corner with a clef and a notehead per key played or wrongly picked, drawn
// in ink on it. The screenshots stay in the scratch folder when a check fails.
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

#include "program_run.h"

namespace e2e {
namespace {

using Json = nlohmann::json;

Json readDump(const fs::path& f) {
    std::ifstream in(f);
    EXPECT_TRUE(in.good()) << f;
    return in.good() ? Json::parse(in) : Json::object();
}

// How many shown objects have a name starting with `prefix`; the canvas rectangle (y up) of
// the last.
int countShown(const Json& dump, const std::string& prefix, eng::Rect* rect = nullptr) {
    int n = 0;
    for (const auto& o : dump["objects"]) {
        std::string name = o["name"];
        if (name.rfind(prefix, 0) != 0) continue;
        ++n;
        if (rect) {
            auto r = o["rect"];
            *rect = {r[0], 1080 - r[1].get<float>() - r[3].get<float>(), r[2], r[3]};
        }
    }
    return n;
}

TEST_F(ProgramRun, WindowPitchVerdictShowsTheKeysOnAStaff) {
    VirtualDisplay x(scratch, "1280x720x24");
    ASSERT_FALSE(x.display().empty()) << x.error();
    const fs::path answering = scratch / "answering.json", judged = scratch / "judged.json";
    const fs::path shot = scratch / "pitch-staff.png";
    // Level 1 of a challenge run: one note; keys 1 and 25 picked, so at least one is wrong.
    runProgram({"--seed", "3", "--script",
                script({"click 首页/闯关模式", "wait 3.7", "click 键盘/1", "click 键盘/25",
                        "dump " + answering.string(), "click 提交", "wait 0.3",
                        "dump " + judged.string(), "screenshot " + shot.string(), "quit"})
                    .string()},
               e2e::windowEnv(x), true);
    Json before = readDump(answering), after = readDump(judged);
    EXPECT_EQ(countShown(before, "符头"), 0) << "the staff shows notes before the verdict";
    // One key played, two picked: the played one, and beside it the picks (at least one wrong).
    int heads = countShown(after, "符头");
    EXPECT_GE(heads, 3);
    EXPECT_LE(heads, 4);
    EXPECT_EQ(countShown(after, "高音谱号") + countShown(after, "低音谱号"), 2)
        << "F3 and F5 picked: both staves";
    eng::Rect card{};
    ASSERT_EQ(countShown(after, "纸", &card), 1);
    EXPECT_GT(card.x, 1280) << "in the top right corner, clear of the level's caption";
    EXPECT_GT(card.y, 730) << "above the keyboard";

    auto p = picture(shot);
    ASSERT_EQ(p.width(), 1280);
    ASSERT_EQ(p.height(), 720);
    PixelBox box = p.toPixels(card);
    const Rgb paper{247, 245, 237}, ink{26, 33, 41};
    EXPECT_GT(p.shareNear(box, paper, 30), 0.6) << describe(p.mean(box));
    EXPECT_GT(p.shareNear(box, ink, 60), 0.03) << "lines, clefs and noteheads in ink";
}

}  // namespace
}  // namespace e2e
