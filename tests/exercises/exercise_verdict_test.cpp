// The exercises' verdict as drawn: after a wrong answer the right option is green with the right
// mark and the pick red with the wrong mark, in each of the five exercises; and the options while
// the question sounds: drawn disabled, a click on one picks nothing and logs nothing.
#include <gtest/gtest.h>

#include "exercise_fixture.h"
#include "services/作答库.h"
#include "services/作答记录.h"

namespace {

// The picture an object draws ("" for none).
std::string pictureOf(const eng::GameObject* o) {
    const auto* img = o ? o->getComponent<eng::Image>() : nullptr;
    return img && img->sprite ? img->sprite->assetPath : std::string();
}

class ExerciseVerdict : public ExerciseTest {
  protected:
    // The key's look and the pictures of the marks on it.
    struct Drawn {
        std::string look;
        std::vector<std::string> marks;
    };
    Drawn drawn(const std::string& key) {
        Drawn d{pictureOf(named(key)), {}};
        for (size_t i = 0; i < named(key)->childCount(); ++i)
            if (const auto* c = named(key)->child(i); !c->isDestroying()) {
                if (const std::string p = pictureOf(c); p.starts_with("图片/"))
                    d.marks.push_back(p);
            }
        return d;
    }
    std::string kind(const std::string& key) { return named(key)->parent()->name(); }
    // The answer log's rows so far.
    size_t loggedRows() {
        EXPECT_TRUE(作答记录::单例().等写完(10));
        作答库 log;
        if (!log.打开((dataDir / 作答库::文件名).string(), true)) return 0;
        size_t n = 0;
        EXPECT_TRUE(log.遍历([&](int64_t, const 作答&) { ++n; }));
        return n;
    }
};

// A wrong answer in each exercise: the first item given wrong (an option that is not the right
// one, or for dictation a key that is none of the melody's), the rest right.
TEST_F(ExerciseVerdict, AWrongAnswerShowsTheRightOptionRightAndThePickWrong) {
    for (const char* name : {"音程", "和弦", "音阶", "调内音级", "旋律听写"}) {
        SCOPED_TRACE(name);
        auto* p = open(name);
        ASSERT_NE(p, nullptr);
        listen();
        const auto& q = p->题();
        std::vector<int> given = q.答案;
        if (q.种类 == 练习种类::听写) {
            for (int n = 练习::最低音; n <= 练习::最高音; ++n)
                if (std::find(q.答案.begin(), q.答案.end(), n) == q.答案.end()) {
                    given[0] = n;
                    break;
                }
        } else {
            given = wrongAnswer();
        }
        ASSERT_NE(given[0], q.答案[0]);
        answer(given);
        e().frame();  // marks arrive a frame later
        ASSERT_EQ(p->测试状态, 1);

        const std::string right = p->键之于(q.答案[0]), pick = p->键之于(given[0]);
        const Drawn r = drawn(right), w = drawn(pick);
        EXPECT_EQ(r.look, "图片/正确" + kind(right)) << "the right answer, not picked";
        // (A dictation's note heard twice may carry the mark of each place.)
        ASSERT_FALSE(r.marks.empty());
        EXPECT_EQ(r.marks, std::vector<std::string>(r.marks.size(), "图片/对"));
        EXPECT_EQ(w.look, "图片/错误" + kind(pick)) << "the wrong pick";
        EXPECT_EQ(w.marks, std::vector<std::string>{"图片/错"});

        click(named("返回"));
        e().frame();
        click(list()->UI对象.at("返回").对象);
        e().frame();
    }
}

// While the question sounds the options are drawn disabled and a click on one is nothing: no
// pick, no answer logged; they open when the playback ends. A replay closes them again.
TEST_F(ExerciseVerdict, OptionsAreClosedWhileTheQuestionSounds) {
    for (const char* name : {"音阶", "旋律听写"}) {
        SCOPED_TRACE(name);
        auto* p = open(name);
        ASSERT_NE(p, nullptr);
        const size_t rowsBefore = loggedRows();
        const std::string option = p->键之于(p->题().答案[0]);
        e().runFor(playLength() - 0.1);  // the last note sounds, the playback not over yet
        EXPECT_FALSE(interactable(option)) << "drawn disabled while it sounds";
        click(named(option));
        EXPECT_TRUE(p->已选项().empty());
        e().runFor(0.15);
        EXPECT_TRUE(interactable(option)) << "open once it has sounded";
        EXPECT_TRUE(interactable("提交"));
        EXPECT_TRUE(p->已选项().empty()) << "the click while it sounded is not taken later";
        EXPECT_EQ(loggedRows(), rowsBefore) << "nothing judged";
        click(named("再听一遍"));
        EXPECT_FALSE(interactable(option)) << "closed again while it sounds again";
        click(named("返回"));
        e().frame();
        click(list()->UI对象.at("返回").对象);
        e().frame();
    }
}

}  // namespace
