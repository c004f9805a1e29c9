// The exercises' verdicts on a staff, drawn offscreen at 1280 x 720: after a wrong answer at the
// first and the top level of each exercise the staff shows the right answer and the player's,
// its lines are found in the picture with every notehead on its step, and the card covers no
// answer key, button or text of the screen, its right answer written as the exercise names it.
// The screenshots are kept in the build folder under "screenshots/".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "engine/backend/sdl/offscreen_renderer.h"
#include "engine/ui/canvas_bounds.h"
#include "exercise_fixture.h"
#include "services/练习进度.h"
#include "support/staff_pixels.h"
#include "ui/五线谱.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const eng::GameObject* o, const eng::GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

class ExerciseStaff : public ExerciseTest {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ExerciseTest::SetUp();
        std::string error;
        out = eng::OffscreenRenderer::create(kWidth, kHeight, &error);
        ASSERT_NE(out, nullptr) << error;
    }
    void TearDown() override {
        out.reset();
        ExerciseTest::TearDown();
    }
    // A wrong answer of every kind: the first item changed (dictation: its note a semitone
    // off).
    std::vector<int> wrongOne() {
        const auto& q = panel()->题();
        if (q.种类 != 练习种类::听写) return wrongAnswer();
        std::vector<int> w = q.答案;
        w[0] += w[0] < 练习::最高音 ? 1 : -1;
        return w;
    }
    // Every note wrong (dictation: each a semitone off), else the first item changed.
    std::vector<int> allWrong() {
        const auto& q = panel()->题();
        if (q.种类 != 练习种类::听写) return wrongAnswer();
        std::vector<int> w = q.答案;
        for (int& n : w)
            n += n < 练习::最高音 ? 1 : -1;
        return w;
    }
    // The card on the canvas, and no button or shown text of the screen under it.
    void expectClear(练习面板* p, const eng::GameObject* staffObject) {
        const eng::Rect card = eng::canvasBounds(*staffObject);
        EXPECT_GE(card.x, 0);
        EXPECT_GE(card.y, 0);
        EXPECT_LE(card.x + card.w, 1920);
        EXPECT_LE(card.y + card.h, 1080);
        for (const auto& [name, item] : p->UI对象) {
            const eng::GameObject* o = item.对象;
            if (!o->activeInHierarchy() || inside(o, staffObject)) continue;
            const auto* t = o->getComponent<eng::Text>();
            const bool shown = o->getComponent<eng::Button>() || (t && !t->text.empty());
            if (!shown) continue;
            EXPECT_FALSE(overlaps(card, eng::canvasBounds(*o))) << name << " under the staff card";
        }
    }
    std::unique_ptr<eng::OffscreenRenderer> out;
};

TEST_F(ExerciseStaff, AVerdictShowsBothAnswersOnAStaffClearOfTheKeysAndTexts) {
    struct Case {
        const char* name;
        练习种类 kind;
    };
    const Case cases[] = {{"音程", 练习种类::音程},
                          {"和弦", 练习种类::和弦},
                          {"音阶", 练习种类::音阶},
                          {"调内音级", 练习种类::音级},
                          {"旋律听写", 练习种类::听写}};
    const auto dir = std::filesystem::path(TINGLI_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    const testsupport::StaffPicture picture{*out, static_cast<float>(kWidth) / 1920};
    for (int level : {1, 练习::关卡数}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(level));
            if (level > 1) 练习进度::通过(c.kind, level - 1);
            练习面板* p = open(c.name);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(text("关卡"), "第" + std::to_string(level) + "关");
            listen();
            auto* staffObject = named("五线谱");
            EXPECT_EQ(staffObject->getComponent<五线谱>(), nullptr)
                << "nothing on the staff before the verdict";
            answer(wrongOne());
            e().frame();
            out->render(e());
            EXPECT_TRUE(
                out->savePng(dir / ("exercise-verdict-" + std::string(练习::英文名(c.kind)) + "-" +
                                    std::to_string(level) + ".png"),
                             e().log()));
            auto* staff = staffObject->getComponent<五线谱>();
            ASSERT_NE(staff, nullptr);
            SCOPED_TRACE(staff->文本());
            const auto& heads = staff->版().头;
            EXPECT_TRUE(std::any_of(heads.begin(), heads.end(), [](auto& h) { return !h.玩家; }));
            EXPECT_TRUE(std::any_of(heads.begin(), heads.end(), [](auto& h) { return h.玩家; }))
                << "the player's differing answer beside the right one";
            picture.expectDrawn(*staff);
            // Written as the exercise names it: the right answer's noteheads spelled as the
            // verdict spells them (a chord's in any order).
            std::vector<std::string> written, drawn;
            for (const 记谱::拼法& s : p->判定谱面().正确拼)
                written.push_back(记谱::音名(s));
            for (const auto& h : heads)
                if (!h.玩家) drawn.push_back(记谱::音名(h.拼));
            if (p->判定谱面().同时) {
                std::sort(written.begin(), written.end());
                std::sort(drawn.begin(), drawn.end());
            }
            EXPECT_FALSE(written.empty());
            EXPECT_EQ(drawn, written);

            expectClear(p, staffObject);
            click(named("返回"));
            e().frame();
            click(list()->UI对象.at("返回").对象);
            e().frame();
        }
    }
}

}  // namespace

// At the top levels the most notes are shown: a chord of four and the player's, eight notes of
// dictation and the player's eight all wrong. Measured from what is drawn: every notehead at
// least 五线谱::最小间距 tall, every picture inside the card, the card over nothing of the screen,
// and the notes read system by system (top down), left to right, in the order given: the right
// answer, then the player's.
TEST_F(ExerciseStaff, TopLevelVerdictsKeepTheirNoteheadsReadableAndInOrder) {
    struct Case {
        const char* name;
        练习种类 kind;
    };
    const Case cases[] = {{"音程", 练习种类::音程},
                          {"和弦", 练习种类::和弦},
                          {"音阶", 练习种类::音阶},
                          {"调内音级", 练习种类::音级},
                          {"旋律听写", 练习种类::听写}};
    const auto dir = std::filesystem::path(TINGLI_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    int small = 0;
    for (const Case& c : cases) {
        练习进度::通过(c.kind, 练习::关卡数 - 1);
        练习面板* p = open(c.name);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(text("关卡"), "第" + std::to_string(练习::关卡数) + "关");
        for (int question = 1; question <= 3; ++question) {
            SCOPED_TRACE(std::string(c.name) + " question " + std::to_string(question));
            listen();
            if (c.kind == 练习种类::听写) {
                EXPECT_EQ(p->题().答案.size(), 8u);
            }
            answer(allWrong());
            e().frame();
            out->render(e());
            EXPECT_TRUE(out->savePng(dir / ("exercise-top-" + std::string(练习::英文名(c.kind)) +
                                            "-" + std::to_string(question) + ".png"),
                                     e().log()));
            auto* staffObject = named("五线谱");
            auto* staff = staffObject->getComponent<五线谱>();
            ASSERT_NE(staff, nullptr);
            SCOPED_TRACE(staff->文本());
            const eng::Rect card = eng::canvasBounds(*staffObject);
            const testsupport::StaffDrawing drawn = testsupport::staffDrawing(*staff);
            EXPECT_TRUE(drawn.outside.empty()) << ::testing::PrintToString(drawn.outside);
            const float smallest = drawn.smallestHead;
            expectClear(p, staffObject);
            // Smaller only when the card has grown down to the nearest control under it (its
            // margin apart) and the notes fill it.
            if (smallest < 五线谱::最小间距 - 0.01f) {
                float below = 0;
                for (const auto& [name, item] : p->UI对象) {
                    const eng::GameObject* o = item.对象;
                    const auto* t = o->getComponent<eng::Text>();
                    if (!o->activeInHierarchy() || inside(o, staffObject) ||
                        !(o->getComponent<eng::Button>() || (t && !t->text.empty())))
                        continue;
                    const eng::Rect r = eng::canvasBounds(*o);
                    if (r.x < card.x + card.w && card.x < r.x + r.w && r.y + r.h <= card.y + 0.5f)
                        below = std::max(below, r.y + r.h);
                }
                EXPECT_LE(card.y - below, 15.f) << "noteheads " << smallest << " tall, the card "
                                                << card.y - below << " above what is under it";
                ++small;
                std::cout << c.name << " question " << question << ": noteheads " << smallest
                          << " tall in a card of " << card.w << " x " << card.h << "\n";
            }
            const 练习::谱面 face = p->判定谱面();
            const std::vector<int>& read = drawn.notes;
            std::vector<int> want = face.正确;
            const bool differs = face.同时
                                     ? std::multiset<int>(face.玩家.begin(), face.玩家.end()) !=
                                           std::multiset<int>(face.正确.begin(), face.正确.end())
                                     : face.玩家 != face.正确;
            EXPECT_TRUE(differs) << "a wrong answer is drawn";
            ASSERT_EQ(read.size(), face.正确.size() + (differs ? face.玩家.size() : 0));
            if (face.同时) {  // a chord's notes in any order, the right one's first
                std::vector<int> first(read.begin(), read.begin() + long(face.正确.size()));
                std::sort(first.begin(), first.end());
                std::sort(want.begin(), want.end());
                EXPECT_EQ(first, want);
            } else {
                if (differs) want.insert(want.end(), face.玩家.begin(), face.玩家.end());
                EXPECT_EQ(read, want);
            }
            click(named("提交"));  // the next question
            e().frame();
        }
        click(named("返回"));
        e().frame();
        click(list()->UI对象.at("返回").对象);
        e().frame();
    }
    std::cout << small << " of " << 3 * std::size(cases)
              << " verdicts with noteheads under the minimum\n";
}
