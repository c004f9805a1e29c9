// The key set on a small panel: looks from a prefix and the key's parent or from a fixed picture,
// picks in order, and verdict marks, which are dropped when they arrive after the next set-up,
// after their key is gone or after the panel is gone.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "support/engine_fixture.h"
#include "ui/UI.h"
#include "ui/按键组.h"

namespace {

// Shows a small panel built from JSON written by the fixture, hands its three keys to a 按键组, and
// checks the outcome in the scene itself: the sprite path on a key's image and the names of its
// children. Each test starts with 复位, which puts the keys into their plain look and clears picks
// and marks. Marks arrive some frames after they are asked for, so the mark tests run frames
// before looking. The parameterized test puts one disturbance between the request and those frames
// and expects no mark anywhere.
constexpr const char* kPanel = "UI/键测试/面板";
constexpr const char* kMark = "UI/键测试/标记";

class KeySetTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The parent names 白 and 黑 matter: a prefix look is completed with them, so b1 under 黑
        // turns the prefix 图片/亮 into 图片/亮黑.
        asset("UI/键测试/面板.json", R"({
          "name": "面板", "rect": {"fill": true},
          "children": [
            {"name": "白", "children": [
              {"name": "a1", "rect": {"size": [80, 200]}, "components": [{"type": "Image"}, {"type": "Button"}]},
              {"name": "a2", "rect": {"size": [80, 200]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
            {"name": "黑", "children": [
              {"name": "b1", "rect": {"size": [40, 120]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}
          ]})");
        asset("UI/键测试/标记.json", R"({"name": "标记", "rect": {"size": [20, 20]}})");
        // One stub picture for each path the looks can name: two prefixes times two parents, plus
        // the fixed 图片/坏.
        for (const char* p : {"图片/白", "图片/黑", "图片/亮白", "图片/亮黑", "图片/坏"})
            asset(std::string(p) + ".svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)");
        UI::单例().显示面板<面板>(kPanel, UI层级::中层);
        panel = UI::单例().获取面板<面板>(kPanel);
        ASSERT_NE(panel, nullptr) << logText();
        // Each look is a path and a flag. With true the path is a prefix that gets the parent's
        // name, with false it is the whole path. By the tests below the order is plain, picked,
        // wrong.
        keys = std::make_unique<按键组>(
            *panel, std::vector<std::string>{"a1", "a2", "b1"},
            按键组::外观{{"图片/", true}, {"图片/亮", true}, {"图片/坏", false}});
    }
    // Gives an empty string for a key without a sprite, so a missing picture fails as a readable
    // mismatch and not as a null access.
    std::string look(const std::string& k) {
        auto* img = keys->键(k)->getComponent<eng::Image>();
        return img->sprite ? img->sprite->assetPath : "";
    }
    // A destroyed child can still be in its parent's list for a while, so children already marked
    // as destroying are left out.
    std::vector<std::string> marksOn(const std::string& k) {
        std::vector<std::string> out;
        eng::GameObject* key = keys->键(k);
        for (size_t i = 0; i < key->childCount(); ++i)
            if (!key->child(i)->isDestroying()) out.push_back(key->child(i)->name());
        return out;
    }
    面板* panel = nullptr;
    // Held by pointer because it can be built only once SetUp has the panel, and so that a test
    // can end its life early with reset().
    std::unique_ptr<按键组> keys;
};

TEST_F(KeySetTest, LooksComeFromTheKeysParentOrAFixedPicture) {
    keys->复位();
    EXPECT_EQ(look("a1"), "图片/白");
    EXPECT_EQ(look("b1"), "图片/黑");
    keys->设样子("b1", 按键组::样子::选中);
    EXPECT_EQ(look("b1"), "图片/亮黑");
    keys->设样子("a2", 按键组::样子::错误);
    EXPECT_EQ(look("a2"), "图片/坏");
    EXPECT_EQ(keys->所属("a2"), "白");
    EXPECT_FALSE(keys->有("白"));  // a parent is not a key
}

TEST_F(KeySetTest, PicksKeepTheirOrderAndASetUpClearsThemWithTheirLooks) {
    keys->复位();
    EXPECT_TRUE(keys->切换("b1"));
    EXPECT_TRUE(keys->切换("a1"));
    EXPECT_TRUE(keys->切换("a2"));
    // 切换 returns whether the key is picked afterwards. Removing a1 from b1, a1, a2 closes the gap
    // and leaves b1, a2.
    EXPECT_FALSE(keys->切换("a1"));  // picked twice: unpicked
    EXPECT_EQ(keys->已选(), (std::vector<std::string>{"b1", "a2"}));
    EXPECT_EQ(look("a1"), "图片/白");
    EXPECT_EQ(look("a2"), "图片/亮白");
    keys->复位();
    EXPECT_TRUE(keys->已选().empty());
    EXPECT_EQ(look("a2"), "图片/白");
    EXPECT_EQ(look("b1"), "图片/黑");
}

TEST_F(KeySetTest, AMarkSitsOnItsKeyAndTheNextSetUpRemovesIt) {
    keys->复位();
    keys->加标记("a2", kMark, {0, 50});
    EXPECT_TRUE(marksOn("a2").empty());  // clones arrive in a later frame
    for (int i = 0; i < 3; ++i)
        e().frame();
    ASSERT_EQ(marksOn("a2"), (std::vector<std::string>{"标记"}));
    eng::GameObject* m = keys->键("a2")->child(0);
    EXPECT_EQ(m->rect().anchoredPosition.y, 50);
    EXPECT_EQ(m->rect().localScale.x, 1);
    keys->复位();
    // No frame runs between 复位 and this check, so the mark must at least be marked as destroying
    // before 复位 returns.
    EXPECT_TRUE(marksOn("a2").empty());
}

// What happens between asking for a mark and its arrival.
enum class Before { SetUpAgain, KeyDestroyed, PanelHidden };

class LateMarkTest : public KeySetTest, public ::testing::WithParamInterface<Before> {};

TEST_P(LateMarkTest, IsDroppedAndDestroyed) {
    keys->复位();
    keys->加标记("a1", kMark, {0, 0});
    // A Ref and not a raw pointer, as one case destroys the key while the test still holds it.
    eng::Ref<eng::GameObject> key = keys->键("a1");
    switch (GetParam()) {
        case Before::SetUpAgain:
            keys->复位();
            break;
        case Before::KeyDestroyed:
            key->destroy();
            break;
        case Before::PanelHidden:
            keys.reset();  // the panel's members go with it
            UI::单例().隐藏面板(kPanel);
            break;
    }
    // The same three frames in which an undisturbed mark arrives in the test above, so finding
    // none means it was dropped, not that it is still on its way.
    for (int i = 0; i < 3; ++i)
        e().frame();
    size_t marks = 0;
    // The whole world is searched, not just the key, because a late clone could also be left
    // without a parent. Each match adds 1 to the count.
    for (const auto& root : world().roots())
        root->walk([&](eng::GameObject& o) { marks += o.name() == "标记" && !o.isDestroying(); });
    EXPECT_EQ(marks, 0u) << "a late mark was attached or left in the scene";
    // Only here are the key and its panel left in place. childCount also counts children being
    // destroyed, so this is stricter than the search above.
    if (GetParam() == Before::SetUpAgain) {
        EXPECT_EQ(key->childCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Before, LateMarkTest,
                         ::testing::Values(Before::SetUpAgain, Before::KeyDestroyed,
                                           Before::PanelHidden),
                         [](const auto& row) {
                             switch (row.param) {
                                 case Before::SetUpAgain:
                                     return "AfterTheNextSetUp";
                                 case Before::KeyDestroyed:
                                     return "AfterItsKeyIsGone";
                                 case Before::PanelHidden:
                                     return "AfterThePanelIsGone";
                             }
                             return "";
                         });

}  // namespace
