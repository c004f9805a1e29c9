// A row's own name index and its click handlers, reached through the real pointer path, the way
// the level select's rows are wired (a try button, and an unlock cover drawn over the row).
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "row_list_fixture.h"

namespace rowtest {
namespace {

TEST_F(RowListTest, EachRowFindsItsOwnChildrenByNameAndPath) {
    手动克隆源 源;
    auto* 列表 = 短列表()->addComponent<行列表>(kRow, 记录设置(), 源.源());
    列表->设置行数(2);
    源.交付(1);
    源.交付(0);
    for (int i : {0, 1}) {
        SCOPED_TRACE("row " + std::to_string(i));
        列表行* 行 = 列表->行(i);
        ASSERT_NE(行, nullptr);
        eng::GameObject* 根 = 行->gameObject();
        // The child "关卡", not the row's root of the same name.
        ASSERT_NE(行->文本("关卡"), nullptr);
        EXPECT_EQ(行->文本("关卡")->gameObject()->parent(), 根);
        EXPECT_EQ(行->文本("关卡")->text, "行" + std::to_string(i));
        // Inactive objects are found, by name and by path.
        eng::GameObject* 底板 = 行->对象("解锁底板");
        ASSERT_NE(底板, nullptr);
        EXPECT_FALSE(底板->activeSelf());
        EXPECT_EQ(底板->parent(), 根);
        EXPECT_NE(行->按钮("解锁底板"), nullptr);
        ASSERT_NE(行->文本("解锁底板/Text"), nullptr);
        EXPECT_EQ(行->文本("解锁底板/Text")->gameObject()->parent(), 底板);
        EXPECT_EQ(行->对象("Text"), 行->对象("解锁底板/Text"));
        // Typed: the try button has an image and a button but no text.
        EXPECT_NE(行->图片("体验按钮"), nullptr);
        EXPECT_NE(行->按钮("体验按钮"), nullptr);
        EXPECT_EQ(行->文本("体验按钮"), nullptr);
        EXPECT_EQ(行->对象("没有"), nullptr);
        EXPECT_EQ(行->对象("解锁底板/没有"), nullptr);
        EXPECT_EQ(行->对象("没有/Text"), nullptr);
    }
    EXPECT_NE(列表->行(0)->文本("关卡"), 列表->行(1)->文本("关卡"));
    EXPECT_NE(列表->行(0)->对象("解锁底板"), 列表->行(1)->对象("解锁底板"));
}

eng::Routine 每帧一行(行列表* 列表, int 行数) {
    for (int i = 0; i < 行数; ++i) {
        列表->请求(i);
        co_await eng::nextFrame();
    }
}

TEST_F(RowListTest, ClicksReachTheirOwnRowsHandlersAndACoverBlocksTheButtonUnderIt) {
    // Odd rows are locked: the cover is shown and clicking it unlocks that row only.
    std::vector<std::string> 记录;
    auto* 列表 = 短列表()->addComponent<行列表>(
        kRow, 行列表::设置回调([&](列表行& 行, int i) {
            行.文本("关卡")->text = "行" + std::to_string(i);
            行.对象("解锁底板")->setActive(i % 2 == 1);
            行.点击("体验按钮",
                    eng::Callback<>([&, i] { 记录.push_back("试" + std::to_string(i)); }));
            行.点击("解锁底板", eng::Callback<>([&, i, 本行 = &行] {
                        记录.push_back("解" + std::to_string(i));
                        本行->对象("解锁底板")->setActive(false);
                    }));
        }));
    panel->startRoutine(每帧一行(列表, 4));
    e().runFrames(5);
    ASSERT_EQ(看见的文本(), 行名(0, 3));

    struct 一下 {
        int 行;
        const char* 对象;
        const char* 期望;
    };
    for (一下 c : {一下{0, "体验按钮", "试0"}, 一下{2, "体验按钮", "试2"},
                   一下{1, "体验按钮", "解1"},  // under the cover: the cover takes it
                   一下{1, "体验按钮", "试1"},  // uncovered now
                   一下{3, "解锁底板", "解3"}, 一下{3, "体验按钮", "试3"}}) {
        SCOPED_TRACE(std::string("row ") + std::to_string(c.行) + " " + c.对象);
        记录.clear();
        click(列表->行(c.行)->对象(c.对象));
        EXPECT_EQ(记录, std::vector<std::string>{c.期望});
    }
    // The panel base never saw the rows' buttons.
    EXPECT_TRUE(panel->点击记录.empty());
}

TEST_F(RowListTest, AReusedRowKeepsNoHandlerFromTheIndexItShowedBefore) {
    // Only the first ten rows get a handler; scrolled on, their objects show later rows.
    auto* 列表 = 内容()->addComponent<行列表>(
        kRow, 行列表::设置回调([this](列表行& 行, int i) {
            行.文本("关卡")->text = "行" + std::to_string(i);
            if (i < 10) 行.点击("体验按钮", eng::Callback<>([this, i] { 点击记录.push_back(i); }));
        }));
    列表->设置行数(30);
    e().runFrames(3);
    click(列表->行(2)->对象("体验按钮"));
    EXPECT_EQ(点击记录, std::vector<int>{2});
    std::set<eng::GameObject*> 有过处理;  // the row objects that showed rows 0 to 5
    for (int i = 0; i <= 5; ++i)
        if (列表->行(i)) 有过处理.insert(列表->行(i)->gameObject());
    内容()->rect().anchoredPosition.y = 2000;
    e().frame();
    ASSERT_EQ(看见的文本(), 行名(20, 24));
    int 复用 = 0;
    for (int i = 20; i <= 24; ++i) {
        ASSERT_NE(列表->行(i), nullptr);
        复用 += static_cast<int>(有过处理.count(列表->行(i)->gameObject()));
        点击记录.clear();
        click(列表->行(i)->对象("体验按钮"));
        EXPECT_TRUE(点击记录.empty()) << "row " << i;
    }
    EXPECT_GT(复用, 0) << "rows 20 to 24 should be shown by reused row objects";
}

}  // namespace
}  // namespace rowtest
