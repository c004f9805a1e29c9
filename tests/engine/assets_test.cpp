// Assets: shared pictures, fresh template clones, asynchronous loads in later frames, the fields
// every component type takes, and clear errors for broken templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "program/注册组件.h"
#include "support/engine_fixture.h"

namespace {

// Writes small templates and pictures as files, asks the engine's asset store for them, and checks
// both what comes back and what the log says. SetUp puts down one picture and one template. The
// log is shared by everything a test does, so a test that counts lines clears it just before the
// step it measures. Paths are asked for without their extension, while the files are written with
// it.
class AssetsTest : public testsupport::EngineTest {
  protected:
    // The log holds exactly one line, naming the file and the place of the fault.
    void expectOneErrorLine(const std::string& file, const std::string& place) {
        auto lines = e().log().lines();
        EXPECT_EQ(lines.size(), 1u) << logText();
        // The size check above does not stop the function, so this return keeps lines[0] from
        // reading an empty list.
        if (lines.empty()) return;
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(place), std::string::npos) << lines[0];
    }
    void SetUp() override {
        EngineTest::SetUp();
        asset("图片/方块.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
        asset("UI/测试/面板.json", R"({
            "name": "面板", "rect": {"fill": true},
            "components": [{"type": "Image", "sprite": "图片/方块", "color": "#FF000080"}],
            "children": [
                {"name": "按钮", "rect": {"size": [300, 120], "pos": [0, -200]},
                 "components": [{"type": "Image"}, {"type": "Button", "interactable": false}],
                 "children": [{"name": "文本", "rect": {"fill": true},
                               "components": [{"type": "Text", "text": "好", "fontSize": 48}]}]},
                {"name": "隐藏", "active": false}
            ]})");
    }
};

TEST_F(AssetsTest, TemplatesCloneFreshPicturesAreShared) {
    auto& a = e().assets();
    auto* c1 = a.instantiate("UI/测试/面板", world());
    auto* c2 = a.instantiate("UI/测试/面板", world());
    ASSERT_NE(c1, nullptr);
    ASSERT_NE(c1, c2);
    EXPECT_EQ(c1->name(), "面板");
    auto* img = c1->getComponent<eng::Image>();
    // The template's #FF000080 splits into red 255, green 0, blue 0 and alpha 0x80 = 128, so alpha
    // comes out as 128/255, about 0.5.
    EXPECT_EQ(img->color, (eng::Color{1, 0, 0, 128 / 255.0f}));
    // Equality here means the clone holds the very picture the store hands out, not a second one
    // loaded from the same file.
    EXPECT_EQ(img->sprite, a.sprite("图片/方块"));
    EXPECT_EQ(a.sprite("图片/方块"), a.sprite("图片/方块"));
    auto* btn = c1->findChild("按钮")->getComponent<eng::Button>();
    EXPECT_FALSE(btn->interactable);
    EXPECT_EQ(c1->findChild("按钮")->findChild("文本")->getComponent<eng::Text>()->text, "好");
    EXPECT_FALSE(c1->findChild("隐藏")->activeSelf());
    // Changing one clone leaves the other alone.
    btn->interactable = true;
    EXPECT_FALSE(c2->findChild("按钮")->getComponent<eng::Button>()->interactable);
}

// A missing asset yields nothing and is named in one line the first time it is asked for,
// whatever its kind; a path out of the asset folders is one that is missing.
TEST_F(AssetsTest, MissingPathsYieldNothingAndAreNamedOnce) {
    auto& a = e().assets();
    // The loaders return different types, so each lambda reduces its result to one bool and the
    // cases fit in one table.
    const struct {
        const char* path;
        std::function<bool()> load;  // true when it yielded nothing
        const char* said;
    } cases[] = {
        {"UI/没有", [&] { return a.instantiate("UI/没有", world()) == nullptr; },
         "template \"UI/没有\" not found: no "},
        {"图片/没有", [&] { return a.sprite("图片/没有") == nullptr; },
         "picture \"图片/没有\" not found: no "},
        {"声音/没有", [&] { return a.audio("声音/没有") == nullptr; },
         "sound \"声音/没有\" not found: no "},
        {"../etc/passwd", [&] { return a.text("../etc/passwd") == nullptr; },
         "data file \"../etc/passwd\" not found"},
        {"/etc/hostname", [&] { return a.sprite("/etc/hostname") == nullptr; },
         "picture \"/etc/hostname\" not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        e().log().clear();
        EXPECT_TRUE(c.load());
        // The second call must fail as well, yet the log still holds one line afterwards, which
        // shows that the repeat was silent.
        EXPECT_TRUE(c.load());
        ASSERT_EQ(e().log().lines().size(), 1u) << logText();
        EXPECT_NE(e().log().lines()[0].find(c.said), std::string::npos) << logText();
    }
    e().log().clear();
    // This path appears nowhere above. One that had already been reported would be silent in any
    // case and prove nothing about findSprite.
    EXPECT_EQ(a.findSprite("图片/也没有"), nullptr);
    EXPECT_TRUE(e().log().lines().empty()) << "a quiet look-up says nothing";
}

TEST_F(AssetsTest, AsyncLoadCompletesInALaterFrameEvenWhenCached) {
    e().frame();
    ASSERT_NE(e().assets().prototype("UI/测试/面板"), nullptr);  // now cached
    auto op = e().assets().loadAsync<eng::GameObject>("UI/测试/面板", e().frameCount());
    // The template is already cached, yet the load must not finish inside the call: a caller sees
    // it done only after the next frame.
    EXPECT_FALSE(op->done);
    e().frame();
    EXPECT_TRUE(op->done);
    EXPECT_NE(op->asset, nullptr);
    // A failed load finishes too, with done set and a null asset, so code waiting on done does not
    // wait forever.
    auto missing = e().assets().loadAsync<eng::Sprite>("图片/没有", e().frameCount());
    e().frame();
    EXPECT_TRUE(missing->done);
    EXPECT_EQ(missing->asset, nullptr);
}

TEST_F(AssetsTest, BrokenTemplatesLogOneLineNamingFileAndPlace) {
    struct Case {
        const char* file;
        const char* json;
        const char* place;
    };
    // Each place is the chain of object names from the root, then the component's index:
    // /根/子/components[0] is the first component of the child 子 under 根.
    const Case cases[] = {
        {"UI/坏/语法", "{\"name\": \"x\", ", "not valid JSON"},
        {"UI/坏/类型",
         R"({"name": "根", "children": [{"name": "子", "components": [{"type": "Nope"}]}]})",
         "/根/子/components[0]: unknown component type \"Nope\""},
        {"UI/坏/字段", R"({"name": "根", "components": [{"type": "Text", "fontSize": "big"}]})",
         "/根/components[0]: field \"fontSize\" has the wrong type"},
        {"UI/坏/拼写", R"({"name": "根", "rect": {"sise": [1, 2]}})",
         "/根: unknown field \"sise\""},
        {"UI/坏/图片", R"({"name": "根", "components": [{"type": "Image", "sprite": "图片/无"}]})",
         "no picture at \"图片/无\""},
        {"UI/坏/颜色", R"({"name": "根", "components": [{"type": "Image", "color": "red"}]})",
         "not a colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        asset(std::string(c.file) + ".json", c.json);
        e().log().clear();
        // One fault anywhere, even in a nested child, refuses the whole template; no partial tree
        // is returned.
        EXPECT_EQ(e().assets().instantiate(c.file, world()), nullptr);
        EXPECT_EQ(e().assets().instantiate(c.file, world()), nullptr);  // not said again
        expectOneErrorLine(std::string(c.file) + ".json", c.place);
    }
}

// Every component type the program registers, the engine's and the app's, read from a template.
TEST_F(AssetsTest, EveryRegisteredComponentTakesEnabledAndRejectsUnknownFields) {
    // This has to come before names() is read, or the app's types would be missing from the list
    // the loop walks.
    注册应用组件(e().registry());
    const auto types = e().registry().names();
    // A spot check on the list itself, since the loop below would pass without testing anything if
    // the list were empty.
    for (const char* named : {"Image", "VerticalLayoutGroup", "ScrollRect", "Ads"})
        EXPECT_TRUE(std::find(types.begin(), types.end(), named) != types.end()) << named;
    for (const auto& type : types) {
        SCOPED_TRACE(type);
        const std::string disabled = "UI/组件/关/" + type, misspelt = "UI/组件/错/" + type;
        // fields is taken by value, so adding the type leaves the caller's object alone. The
        // braces around it in the result make an array of one component, hence components[0] in
        // the expected error.
        auto node = [&](nlohmann::json fields) {
            fields["type"] = type;
            return nlohmann::json{{"name", "根"}, {"components", {fields}}}.dump();
        };
        asset(disabled + ".json", node({{"enabled", false}}));
        // The correct field stays beside the misspelt one, so the misspelling is the only fault to
        // report.
        asset(misspelt + ".json", node({{"enabled", false}, {"enabeld", true}}));

        e().log().clear();
        // A copy outside the scene: no component wakes, yet the copy is what a scene gets.
        auto proto = e().assets().prototype(disabled);
        // Records the failure and goes on, so one unreadable type does not hide the results of the
        // rest.
        if (!proto) {
            ADD_FAILURE() << "not read: " << logText();
            continue;
        }
        auto copy = proto->cloneTree(nullptr);
        // Both pointers need the same type for the braced list to compile, hence the cast on the
        // copy.
        for (const eng::GameObject* o :
             {proto.get(), static_cast<const eng::GameObject*>(copy.get())}) {
            // Without this count, an object that had lost its component would pass the inner loop
            // unchecked.
            EXPECT_EQ(o->components().size(), 1u);
            for (auto& c : o->components())
                EXPECT_FALSE(c->enabled()) << (o == proto.get() ? "template" : "copy");
        }
        EXPECT_EQ(logText(), "");

        e().log().clear();
        EXPECT_EQ(e().assets().prototype(misspelt), nullptr);
        expectOneErrorLine(misspelt + ".json", "/根/components[0]: unknown field \"enabeld\"");
    }
}

TEST_F(AssetsTest, DeeplyNestedTemplateIsRejectedNotOverflowed) {
    // Builds 200 objects nested through children around an empty one, then closes them all. The
    // text is valid JSON, so only its depth, well past 64, can be the reason for refusal.
    std::string json;
    for (int i = 0; i < 200; ++i)
        json += R"({"name": "n", "children": [)";
    json += "{}";
    for (int i = 0; i < 200; ++i)
        json += "]}";
    asset("UI/坏/深.json", json);
    EXPECT_EQ(e().assets().instantiate("UI/坏/深", world()), nullptr);
    EXPECT_EQ(logCount("deeper than 64"), 1);
}

}  // namespace
