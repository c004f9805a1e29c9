// Fixture for the level select: the real start scene (home screen, Ads on the simulated SDK), the
// select opened by a click on the home's "自由体验", its rows and covers as the user reaches them,
// and the save file read back from the data folder.
#pragma once

#include <string>
#include <vector>

#include "ads/ads_fixture.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "levels/选关.h"
#include "pitch/音感测试.h"
#include "records/存档.h"
#include "records/资源.h"
#include "rhythm/节奏感测试.h"
#include "ui/列表行.h"

namespace levelstest {

inline constexpr const char* kSelect = "UI/选关/选择关卡";
inline constexpr const char* kPitch = "UI/音感测试/音感测试";
inline constexpr const char* kRhythm = "UI/节奏感测试/节奏感测试";
inline constexpr 测试种类 kBoth[] = {测试种类::音感, 测试种类::节奏感};

inline const char* testName(测试种类 t) {
    return t == 测试种类::音感 ? "音感测试" : "节奏感测试";
}
// "pitch4", "rhythm10": a test case's name.
inline std::string caseName(测试种类 t, int level) {
    return (t == 测试种类::音感 ? "pitch" : "rhythm") + std::to_string(level);
}
inline std::string where(测试种类 t, int level) {
    return std::string(testName(t)) + " level " + std::to_string(level);
}

class LevelSelectTest : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        start();
    }

    选关* select() { return UI::单例().获取面板<选关>(kSelect); }
    // Clicks the home's "自由体验" and runs the frames in which the list fills in.
    选关* open() {
        click(homeButton("自由体验"));
        for (int i = 0; i < 25; ++i)
            e().frame();
        return select();
    }
    void back() { click(select()->UI对象.at("返回").对象); }

    列表行* row(测试种类 t, int level) { return select() ? select()->行(t, level) : nullptr; }
    std::string text(测试种类 t, int level, const std::string& name) {
        列表行* r = row(t, level);
        eng::Text* x = r ? r->文本(name) : nullptr;
        return x ? x->text : "<none>";
    }
    eng::GameObject* cover(测试种类 t, int level) {
        列表行* r = row(t, level);
        return r ? r->对象("解锁底板") : nullptr;
    }
    bool covered(测试种类 t, int level) {
        eng::GameObject* c = cover(t, level);
        return c && c->activeInHierarchy();
    }
    // Every row's cover (pitch 1 to 10, then rhythm 1 to 10): true where covered.
    std::vector<bool> covers() {
        std::vector<bool> out;
        for (测试种类 t : kBoth)
            for (int l = 1; l <= 10; ++l)
                out.push_back(covered(t, l));
        return out;
    }
    // The covers a fresh install shows, with the given rows uncovered.
    static std::vector<bool> freshCoversExcept(const std::vector<std::pair<测试种类, int>>& open) {
        std::vector<bool> out;
        for (测试种类 t : kBoth)
            for (int l = 1; l <= 10; ++l) {
                bool isOpen = l <= 3;
                for (auto& o : open)
                    if (o.first == t && o.second == l) isOpen = true;
                out.push_back(!isOpen);
            }
        return out;
    }

    void grantVideosAtOnce() { e().prefs().setInt("mmmmmgg", 1); }
    void clickCover(测试种类 t, int level) { click(cover(t, level)); }
    void clickTry(测试种类 t, int level) {
        列表行* r = row(t, level);
        ASSERT_NE(r, nullptr) << where(t, level);
        click(r->对象("体验按钮"));
    }

    // The test panel shown on the middle layer, if any.
    面板* shownTest(测试种类 t) {
        return UI::单例().获取面板<面板>(t == 测试种类::音感 ? kPitch : kRhythm);
    }
    // Closes a free-play test the way the user does: once its buttons take clicks, "提交" judges
    // (nothing marked, so the level fails) and "提交" again closes it.
    void closeTest(测试种类 t) {
        面板* p = shownTest(t);
        ASSERT_NE(p, nullptr);
        eng::GameObject* submit = p->UI对象.at("提交").对象;
        for (int i = 0; i < 60 * 30 && !submit->getComponent<eng::Button>()->interactable; ++i)
            e().frame();
        ASSERT_TRUE(submit->getComponent<eng::Button>()->interactable);
        click(submit);
        click(submit);
        e().frame();
        ASSERT_EQ(shownTest(t), nullptr) << "the test did not close";
    }

    // The player record the save file holds now (the default record when there is none).
    玩家 saved() { return 存档::单例().读取存档(dataDir.string(), e().log()); }
    bool savedUnlocked(测试种类 t, int level) {
        玩家 p = saved();
        const bool* v = (t == 测试种类::音感 ? p.音感关卡 : p.节奏感关卡).查找(level);
        return v && *v;
    }
    bool saveFileExists() { return std::filesystem::exists(存档::路径(dataDir.string())); }
};

}  // namespace levelstest
