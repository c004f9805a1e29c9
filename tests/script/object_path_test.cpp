// Object paths as scripts write them: parsing (malformed paths refused with a reason), and which
// shown object a path means in a small scene with repeated names, panel-style names, an inactive
// branch and two canvases.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/image.h"
#include "engine/ui/object_path.h"
#include "engine/ui/selectable.h"
#include "support/engine_fixture.h"

namespace {

TEST(ObjectPathParse, ReadsNamesAndIndex) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
        int index;
    };
    const Case cases[] = {
        {"提交", {"提交"}, 0},
        {"键盘/20", {"键盘", "20"}, 0},
        {"节奏感测试/体验按钮#9", {"节奏感测试", "体验按钮"}, 9},
        {"历史成绩/*", {"历史成绩", "*"}, 0},
        {"*#12", {"*"}, 12},
        {"a/b/c#1", {"a", "b", "c"}, 1},
        {"再听一遍 按钮", {"再听一遍 按钮"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        auto p = eng::ObjectPath::parse(c.text, &why);
        ASSERT_TRUE(p) << why;
        EXPECT_EQ(p->names, c.names);
        EXPECT_EQ(p->index, c.index);
    }
}

TEST(ObjectPathParse, RefusesMalformedPaths) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"", "no name"},
        {"/提交", "empty name"},
        {"提交/", "empty name"},
        {"键盘//20", "empty name"},
        {"提交#0", "whole number from 1"},
        {"提交#x", "whole number from 1"},
        {"提交#", "whole number from 1"},
        {"提交#-1", "whole number from 1"},
        {"提交#+1", "whole number from 1"},
        {"提交#1x", "whole number from 1"},
        {"提交#99999999999", "whole number from 1"},
        {"#2", "no name"},
        {"体验*", "whole name only"},
        {"*/体验**", "whole name only"},
        {"a#1/b", "whole number from 1"},
        {"a#1/b#2", "must come last"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(eng::ObjectPath::parse(c.text, &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(ObjectPathParse, NamesAnswerToThemselvesTheirLastPartOrAStar) {
    struct Case {
        const char* segment;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"首页", "首页", true},
        {"首页", "UI/首页/首页", true},
        {"页", "UI/首页/首页", false},
        {"UI", "UI/首页/首页", false},
        {"*", "UI/首页/首页", true},
        {"*", "", true},
        {"首页", "首页 ", false},
        {"20", "201", false},
        {"首页/首页", "UI/首页/首页", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::ObjectPath::nameMatches(c.segment, c.name), c.matches)
            << c.segment << " vs " << c.name;
}

// Drawing order of the scene below: canvas 画布 (首页 under 底层, then 音感测试 under 中层), then
// canvas 弹窗. Buttons are tagged A..F by where they sit.
class ObjectPathFind : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* canvas = world().create("画布");
        canvas->addComponent<eng::Canvas>();
        auto* low = world().create("底层", canvas);
        auto* mid = world().create("中层", canvas);
        auto* home = world().create("UI/首页/首页", low);
        button("A", "提交", home);
        auto* group = world().create("组", home);
        auto* keys = world().create("键盘", group);
        auto* white = world().create("白键", keys);
        button("B", "20", white);
        button("C", "21", white);
        auto* pitch = world().create("UI/音感测试/音感测试", mid);
        auto* keys2 = world().create("键盘", pitch);
        button("D", "20", keys2);
        auto* hiddenBox = world().create("收起", pitch);
        button("E", "提交", hiddenBox);
        hiddenBox->setActive(false);
        auto* popup = world().create("弹窗");
        popup->addComponent<eng::Canvas>();
        button("F", "提交", popup);
        // Named like a button but without one: only a filter keeps it out.
        world().create("22", white);
    }
    void button(const std::string& tag, const std::string& name, eng::GameObject* parent) {
        auto* o = world().create(name, parent);
        o->addComponent<eng::Image>();
        o->addComponent<eng::Button>();
        tags[o] = tag;
    }
    // The tags of the matching buttons in drawing order, and of the one picked ("-": none).
    std::pair<std::string, std::string> find(const std::string& text) {
        auto path = eng::ObjectPath::parse(text);
        if (!path) return {"bad", "bad"};
        auto found = eng::findShown(world(), *path, [](eng::GameObject& o) {
            return o.getComponent<eng::Button>() != nullptr;
        });
        std::string all;
        for (auto* o : found)
            all += tags.count(o) ? tags[o] : "?";
        eng::GameObject* picked = eng::pick(found, *path);
        return {all, picked ? tags[picked] : "-"};
    }
    std::map<eng::GameObject*, std::string> tags;
};

TEST_F(ObjectPathFind, PicksByAncestorsStarAndIndexInDrawingOrder) {
    struct Case {
        const char* path;
        const char* matches;  // in drawing order
        const char* picked;
    };
    const Case cases[] = {
        {"提交", "AF", "F"},            // the hidden one is out; the topmost is drawn last
        {"提交#1", "AF", "A"},          // #N counts in drawing order
        {"提交#2", "AF", "F"},          //
        {"提交#3", "AF", "-"},          // fewer than N
        {"20", "BD", "D"},              //
        {"键盘/20", "BD", "D"},         // direct parents
        {"首页/20", "B", "B"},          // an ancestor further up, named by its last part
        {"首页/键盘/20", "B", "B"},     //
        {"首页/组/白键/20", "B", "B"},  // the whole chain
        {"键盘/首页/20", "", "-"},      // ancestors must be in order, outermost first
        {"UI/首页/首页/20", "", "-"},   // a panel's full name is not split into names
        {"白键/*", "BC", "C"},          //
        {"白键/*#1", "BC", "B"},        //
        {"*", "ABCDF", "F"},            //
        {"*#4", "ABCDF", "D"},          //
        {"画布/*#5", "ABCD", "-"},      // only those under 画布
        {"弹窗/提交", "F", "F"},        // a canvas is an ancestor too
        {"音感测试/提交", "", "-"},     // under an inactive object
        {"中层/20", "D", "D"},          //
        {"20/20", "", "-"},             // an object is not its own ancestor
        {"22", "", "-"},                // no button
        {"没有", "", "-"},              //
    };
    for (const auto& c : cases) {
        auto [all, picked] = find(c.path);
        EXPECT_EQ(all, c.matches) << c.path;
        EXPECT_EQ(picked, c.picked) << c.path;
    }
}

TEST_F(ObjectPathFind, WithoutAFilterEveryShownObjectCounts) {
    auto path = eng::ObjectPath::parse("白键/*");
    ASSERT_TRUE(path);
    std::vector<std::string> names;
    for (auto* o : eng::findShown(world(), *path))
        names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"20", "21", "22"}));
}

TEST_F(ObjectPathFind, ObjectsBeingDestroyedOrOffCanvasAreNotFound) {
    auto path = eng::ObjectPath::parse("提交");
    ASSERT_TRUE(path);
    auto found = eng::findShown(world(), *path);
    ASSERT_EQ(found.size(), 2u);
    found.back()->destroy();               // F, until the end of the frame
    auto* loose = world().create("提交");  // a root without a canvas: never drawn
    loose->addComponent<eng::Button>();
    auto now = eng::findShown(world(), *path);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(tags[now[0]], "A");
}

}  // namespace
