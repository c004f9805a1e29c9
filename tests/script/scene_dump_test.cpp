// The scene dump on a small scene: objects in drawing order with consistent ids and parents,
// rectangles in canvas pixels from the top left (turned ones as their bounding box), and the
// text, picture and button fields only where an enabled component of that kind is.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/image.h"
#include "engine/ui/scene_dump.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

class SceneDump : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* canvas = world().create("画布");
        canvas->addComponent<eng::Canvas>();
        // Bottom-left corner at canvas (100, 50) in y-up space, 200 x 100: from the top left,
        // (100, 1080 - 150).
        auto* panel = world().create("面板", canvas);
        panel->rect().anchorMin = panel->rect().anchorMax = {0, 0};
        panel->rect().pivot = {0, 0};
        panel->rect().anchoredPosition = {100, 50};
        panel->rect().sizeDelta = {200, 100};
        panel->addComponent<eng::Image>();  // a plain colour: no picture
        auto* caption = world().create("文本", panel);
        caption->rect().anchorMin = {0, 0};
        caption->rect().anchorMax = {1, 1};
        caption->rect().sizeDelta = {-20, -20};
        caption->addComponent<eng::Text>()->text = "确定提交";
        auto* button = world().create("按钮", canvas);
        button->rect().sizeDelta = {300, 80};  // centred on the canvas
        auto* img = button->addComponent<eng::Image>();
        auto sprite = std::make_shared<eng::Sprite>();
        sprite->assetPath = "图片/按钮";
        img->sprite = sprite;
        button->addComponent<eng::Button>()->interactable = false;
        // Turned a quarter: its box on the canvas is 80 wide and 300 high.
        auto* turned = world().create("转", canvas);
        turned->rect().sizeDelta = {300, 80};
        turned->rect().rotation = 90;
        // Components that are off say nothing.
        auto* off = world().create("关", canvas);
        off->addComponent<eng::Text>()->setEnabled(false);
        off->addComponent<eng::Button>()->setEnabled(false);
        // Hidden, with a child: neither is listed.
        auto* hidden = world().create("藏", canvas);
        world().create("藏子", hidden);
        hidden->setActive(false);
        // A second canvas with its own size: drawn after the first, flipped by its own height.
        auto* small = world().create("小画布");
        small->addComponent<eng::Canvas>()->referenceResolution = {800, 600};
        auto* corner = world().create("角", small);
        corner->rect().anchorMin = corner->rect().anchorMax = {0, 1};
        corner->rect().pivot = {0, 1};
        corner->rect().sizeDelta = {40, 30};
    }
    Json dump() { return eng::dumpScene(world(), 1.25, 1700000000.123456); }
};

TEST_F(SceneDump, ListsShownObjectsInDrawingOrderWithConsistentIds) {
    Json d = dump();
    EXPECT_EQ(d["time"], 1.25);
    EXPECT_EQ(d["wall"], 1700000000.123456);
    std::vector<std::string> names;
    std::set<int> seen;
    std::map<std::string, int> idOf;
    for (auto& o : d["objects"]) {
        names.push_back(o["name"]);
        int id = o["id"];
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " twice";
        idOf[o["name"]] = id;
        // A parent is listed before its children.
        if (!o["parent"].is_null()) {
            EXPECT_TRUE(seen.count(o["parent"].get<int>())) << o.dump();
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"画布", "面板", "文本", "按钮", "转", "关", "小画布",
                                               "角"}));
    std::map<std::string, Json> parentOf;
    for (auto& o : d["objects"])
        parentOf[o["name"]] = o["parent"];
    EXPECT_TRUE(parentOf["画布"].is_null());
    EXPECT_TRUE(parentOf["小画布"].is_null());
    EXPECT_EQ(parentOf["面板"], idOf["画布"]);
    EXPECT_EQ(parentOf["文本"], idOf["面板"]);
    EXPECT_EQ(parentOf["按钮"], idOf["画布"]);
    EXPECT_EQ(parentOf["角"], idOf["小画布"]);
}

TEST_F(SceneDump, RectanglesAreCanvasPixelsFromTheTopLeft) {
    Json d = dump();
    std::map<std::string, Json> rect;
    for (auto& o : d["objects"])
        rect[o["name"]] = o["rect"];
    struct Case {
        const char* name;
        std::vector<double> rect;
    };
    const Case cases[] = {
        {"画布", {0, 0, 1920, 1080}},  {"面板", {100, 930, 200, 100}},
        {"文本", {110, 940, 180, 80}}, {"按钮", {810, 500, 300, 80}},
        {"转", {920, 390, 80, 300}},   {"小画布", {0, 0, 800, 600}},
        {"角", {0, 0, 40, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rect[c.name].is_array()) << d.dump();
        ASSERT_EQ(rect[c.name].size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(rect[c.name][i].get<double>(), c.rect[i], 0.01) << rect[c.name].dump();
    }
}

TEST_F(SceneDump, TextPictureAndButtonFieldsOnlyWhereTheyApply) {
    Json d = dump();
    std::map<std::string, Json> by;
    for (auto& o : d["objects"])
        by[o["name"]] = o;
    EXPECT_EQ(by["文本"]["text"], "确定提交");
    EXPECT_FALSE(by["文本"].contains("sprite"));
    EXPECT_FALSE(by["文本"].contains("button"));
    ASSERT_TRUE(by["面板"].contains("sprite"));
    EXPECT_TRUE(by["面板"]["sprite"].is_null()) << "an image without a picture";
    EXPECT_EQ(by["按钮"]["sprite"], "图片/按钮");
    EXPECT_EQ(by["按钮"]["button"], Json({{"interactable", false}}));
    EXPECT_FALSE(by["按钮"].contains("text"));
    for (const char* k : {"text", "sprite", "button"}) {
        EXPECT_FALSE(by["关"].contains(k)) << k << " of a disabled component";
        EXPECT_FALSE(by["转"].contains(k)) << k << " with no component";
    }
    // The same buttons interactable again.
    world().roots()[0]->findChild("按钮")->getComponent<eng::Button>()->interactable = true;
    Json again = dump();
    for (auto& o : again["objects"])
        if (o["name"] == "按钮") {
            EXPECT_EQ(o["button"]["interactable"], true);
        }
}

}  // namespace
