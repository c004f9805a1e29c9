// The utility library: random bounds, chance tests, number check, clearing, colours, names,
// time formats, rotation, and the display operations with their preference keys.
#include <gtest/gtest.h>

#include <set>

#include "engine/backend/headless/headless_platform.h"
#include "services/方法.h"
#include "support/engine_fixture.h"

namespace {

class MethodsTest : public testsupport::EngineTest {
  protected:
    方法& m() { return 方法::单例(); }
    // The cast is unchecked and holds only while the fixture builds its engine on the headless
    // platform.
    eng::HeadlessPlatform& platform() {
        return static_cast<eng::HeadlessPlatform&>(e().platform());
    }
};

TEST_F(MethodsTest, RandomDrawsKeepTheirBounds) {
    struct Case {
        const char* what;
        std::function<int()> draw;
        std::set<int> want;
    };
    // The same text "1-3" leaves out its upper end in 随机数 but includes it in 切割属性. The last case
    // has the largest int as its upper bound, where computing bound + 1 in int would overflow;
    // subtracting 2147483640 merely keeps the expected set short.
    const Case cases[] = {
        {"ints 5..5", [&] { return m().随机数(5, 5); }, {5}},
        {"ints 1..3", [&] { return m().随机数(1, 3); }, {1, 2, 3}},
        {"text 1-3 excludes 3", [&] { return m().随机数(std::string("1-3")); }, {1, 2}},
        {"split 1-3 includes 3", [&] { return m().切割属性("1-3"); }, {1, 2, 3}},
        {"near int max", [&] { return m().随机数(2147483646, 2147483647) - 2147483640; }, {6, 7}},
    };
    for (const auto& c : cases) {
        // Comparing whole sets checks both ways: nothing outside the range was drawn, and
        // everything inside it was. With three values, the chance that a given one is missed in
        // 400 draws is (2/3)^400, around 10^-70.
        std::set<int> seen;
        for (int i = 0; i < 400; ++i)
            seen.insert(c.draw());
        EXPECT_EQ(seen, c.want) << c.what;
    }
    for (int i = 0; i < 200; ++i) {
        float f = m().随机数(0.25f, 0.5f);
        EXPECT_GE(f, 0.25f);
        EXPECT_LE(f, 0.5f);
    }
}

TEST_F(MethodsTest, ChanceTestsAtTheirEdges) {
    for (int i = 0; i < 200; ++i) {
        // For whole numbers the draw has to lie strictly below the first argument. With draws from
        // 1 to 100, a chance of 1 therefore never hits and 101 always does.
        EXPECT_FALSE(m().命中(1, 1, 100));
        EXPECT_TRUE(m().命中(101, 1, 100));
        EXPECT_TRUE(m().命中(1.0f, 0.0f, 1.0f));
    }
}

TEST_F(MethodsTest, SeededGeneratorRepeatsItsDraws) {
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i)
        a.push_back(m().随机数(0, 1000));
    // The first twenty draws were made without seeding, so the lists match only if the fixture
    // starts the generator from this same seed and nothing draws from it before the first loop.
    e().random().seed(12345);
    for (int i = 0; i < 20; ++i)
        b.push_back(m().随机数(0, 1000));
    EXPECT_EQ(a, b);
}

TEST_F(MethodsTest, WholeNumberCheck) {
    struct Case {
        const char* text;
        bool want;
    };
    // Blanks around the number and a leading sign are accepted. Both ends of the int range pass
    // while 2147483648, one past the upper end, fails, so true also means that the value fits an
    // int.
    const Case cases[] = {{" 42 ", true},       {"-7", true},           {"+3", true},
                          {"2147483647", true}, {"-2147483648", true},  {"", false},
                          {"4.2", false},       {"99999999999", false}, {"2147483648", false},
                          {"-", false},         {"1 2", false},         {"0x10", false}};
    for (const auto& c : cases)
        EXPECT_EQ(m().判断数字(c.text), c.want) << '"' << c.text << '"';
}

TEST_F(MethodsTest, ClearDestroysChildrenOrGrandchildrenAtFrameEnd) {
    auto* t = world().create("t");
    auto* c1 = world().create("c1", t);
    world().create("g1", c1);
    world().create("c2", t);
    m().清理(world().create("empty"), 0);  // nothing to do
    // Level 1 spares c1 and c2 and clears what is under them, here just g1. Level 0, used further
    // down, clears the direct children themselves.
    m().清理(t, 1);
    EXPECT_EQ(c1->childCount(), 1u);  // still listed until the frame ends
    e().frame();
    EXPECT_EQ(t->childCount(), 2u);
    EXPECT_EQ(c1->childCount(), 0u);
    m().清理(t, 0);
    e().frame();
    EXPECT_EQ(t->childCount(), 0u);
}

TEST_F(MethodsTest, ColourConversion) {
    EXPECT_EQ(m().颜色转换("FFF77A"), (eng::Color{1, 247 / 255.0f, 122 / 255.0f, 1}));
    EXPECT_EQ(m().颜色转换("FFA2E3"), (eng::Color{1, 162 / 255.0f, 227 / 255.0f, 1}));
    // In the four-digit form each digit is doubled and the last one is alpha: F, 0, F, 8 become
    // FF, 00, FF, 88, and 88 in hex is 136. Text that is no colour, as in the next check, gives
    // white.
    EXPECT_EQ(m().颜色转换("F0F8"), (eng::Color{1, 0, 1, 136 / 255.0f}));
    EXPECT_EQ(m().颜色转换("zz"), eng::Color::white());
    auto c = m().随机颜色();
    EXPECT_EQ(c.a, 1);
}

TEST_F(MethodsTest, RandomNamesAreTwoOrThreeCharactersWithATableSurname) {
    EXPECT_EQ(方法::姓氏表().size(), 470u);
    EXPECT_EQ(方法::名字库().size(), 527u);
    // Both tables repeat characters: 527 entries with 156 different ones here, 470 with 250 among
    // the surnames. Removing the duplicates would break these counts.
    EXPECT_EQ(std::set<char16_t>(方法::名字库().begin(), 方法::名字库().end()).size(), 156u);
    EXPECT_EQ(std::set<char16_t>(方法::姓氏表().begin(), 方法::姓氏表().end()).size(), 250u);
    EXPECT_EQ(方法::姓氏表().substr(0, 4), u"赵钱孙李");
    EXPECT_EQ(方法::姓氏表().substr(467), u"迟展敬");
    std::set<size_t> lengths;
    for (int i = 0; i < 200; ++i) {
        std::string n = m().随机名字();
        lengths.insert(n.size() / 3);  // every character here is three UTF-8 bytes
        std::u16string first;
        // Rebuilds the first character from its three UTF-8 bytes: 4 bits from the lead byte and 6
        // from each of the other two. For 赵, E8 B5 B5 gives 8000 | D40 | 35 = 8D75 in hex.
        first +=
            static_cast<char16_t>(((n[0] & 0x0F) << 12) | ((n[1] & 0x3F) << 6) | (n[2] & 0x3F));
        EXPECT_NE(方法::姓氏表().find(first), std::u16string::npos);
    }
    EXPECT_EQ(lengths, (std::set<size_t>{2, 3}));
}

TEST_F(MethodsTest, TimeFormatting) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    EXPECT_EQ(格式化时间("yyyy-MM-dd HH:mm:ss", t), "2026-01-05 09:07:03");
    EXPECT_EQ(格式化时间("第yyyy年", t), "第2026年");
    auto d =
        m().计算当前时间与参数时间的差(std::chrono::system_clock::now() + std::chrono::hours(1));
    // A time in the future gives a positive difference. It falls slightly short of the full hour
    // because the clock moves on between the two readings, hence the bound of 59 minutes.
    EXPECT_GT(d, std::chrono::minutes(59));
    EXPECT_EQ(m().当前时间("yyyy").size(), 4u);
}

TEST_F(MethodsTest, RotationPointsUpOntoTheDirection) {
    auto* parent = world().create("p");
    parent->rect().rotation = 30;
    auto* o = world().create("o", parent);
    m().计算旋转角度(o, {1, 0});  // right: a quarter turn clockwise in the world
    // The rotation stored on the object is relative to its parent, so the parent's 30 is added to
    // get the world angle: -90 in the world means -120 on the object.
    EXPECT_NEAR(o->rect().rotation + 30, -90, 1e-4);
    m().计算旋转角度(o, {0, -1});
    // Straight down may come out as 180 or as -180, which are the same direction, so only the size
    // is compared.
    EXPECT_NEAR(std::fabs(o->rect().rotation + 30), 180, 1e-4);
}

TEST_F(MethodsTest, DesktopResolutionUsesStoredChoice) {
    m().初始化端游分辨率();  // first launch: the screen's own size, in a window
    EXPECT_EQ(e().prefs().getInt("分辨率1"), 1920);
    EXPECT_EQ(e().prefs().getInt("分辨率2"), 1080);
    EXPECT_EQ(e().prefs().getInt("窗口化"), 0);
    EXPECT_FALSE(platform().fullScreen());
    m().设置分辨率(1280, 720, 1);
    // Changes the screen without touching the preferences, so the 1280 and full screen seen below
    // can only come from the stored choice. A stored 1 under 窗口化 gives full screen, and 0 gives a
    // window.
    platform().setResolution(800, 600, false);
    m().初始化端游分辨率();
    EXPECT_EQ(platform().screenWidth(), 1280);
    EXPECT_TRUE(platform().fullScreen());
    m().设置分辨率(1280, 720, 2);  // any value but 1 means a window
    EXPECT_FALSE(platform().fullScreen());
}

TEST_F(MethodsTest, GameSetupAndQuit) {
    m().初始化游戏();
    EXPECT_EQ(platform().targetFrameRate(), 60);
    EXPECT_FALSE(platform().multiTouch());
    m().设置游戏帧数(30);
    EXPECT_EQ(platform().targetFrameRate(), 30);
    // Only a request is recorded on the platform; the engine is still there to be asked about it.
    m().退出游戏();
    EXPECT_TRUE(platform().quitRequested());
}

}  // namespace
