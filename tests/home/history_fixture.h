// Fixture for the history screen: the real start-up, challenge runs put into the player record
// as the game records them, the screen opened by the home screen's button, and what the user
// sees of its rows, scroll bar and lines of text (from the draw list).
#pragma once

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "engine/platform/key_names.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "home/历史成绩.h"
#include "program/注册组件.h"
#include "records/资源.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "support/visible_texts.h"
#include "ui/UI.h"

namespace historytest {

using testsupport::看见的行;

class HistoryTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        start();
    }
    // Loads the start scene as the program does and waits for the home screen.
    void start() {
        makeEngine();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    }
    玩家& 记录() { return *资源::单例().玩家; }

    // A run started at the given local time with the given bests, as the game records it.
    闯关& 加入(int 年, int 月, int 日, int 时, int 分, int 音感, int 节奏感) {
        std::tm t{};
        t.tm_year = 年 - 1900;
        t.tm_mon = 月 - 1;
        t.tm_mday = 日;
        t.tm_hour = 时;
        t.tm_min = 分;
        闯关& r = 记录().开始新闯关(t);
        r.音感测试最高成绩 = 音感;
        r.节奏感测试最高成绩 = 节奏感;
        return r;
    }
    // n runs a minute apart from 1 March 2025 00:00, with bests that vary from run to run.
    void 加入许多(int n) {
        for (int i = 0; i < n; ++i) {
            std::time_t s = 1740787200 + static_cast<std::time_t>(i) * 60;  // 2025-03-01 00:00 UTC
            std::tm t{};
            gmtime_r(&s, &t);
            闯关& r = 记录().开始新闯关(t);
            r.音感测试最高成绩 = (i * 7) % 11;
            r.节奏感测试最高成绩 = (i * 3 + i / 100) % 11;
        }
    }
    // The stamp of the i-th run made by 加入许多.
    static std::string 许多的时间(int i) {
        std::time_t s = 1740787200 + static_cast<std::time_t>(i) * 60;
        std::tm t{};
        gmtime_r(&s, &t);
        return 创建时间文本(t);
    }

    // Opens the history with the home screen's button and lets the rows arrive.
    历史成绩* 打开() {
        click(UI::单例().获取面板<面板>("UI/首页/首页")->UI对象.at("历史成绩").对象);
        e().runFrames(4);
        return 历史();
    }
    历史成绩* 历史() { return UI::单例().获取面板<历史成绩>(历史成绩::模板); }
    eng::GameObject* 对象(const char* 名) { return 历史()->UI对象.at(名).对象; }
    std::string 文本(const char* 名) { return 对象(名)->getComponent<eng::Text>()->text; }

    // A key pressed and released the way the keyboard reports it, one frame each.
    void 按键(const char* 名) {
        auto k = eng::keyNamed(名);
        ASSERT_TRUE(k) << 名;
        e().keyboard().queueDown(k->code, k->scancode);
        e().frame();
        e().keyboard().queueUp(k->code, k->scancode);
        e().frame();
    }

    // The row texts that can be seen (inside the list's clip), top first.
    std::vector<看见的行> 看见() {
        return testsupport::看见的文本行(
            world(), [](const eng::Text& t) { return t.gameObject()->name() == "成绩文本"; });
    }
    std::vector<std::string> 看见的文本() { return testsupport::文本们(看见()); }
    // The first line's stamp of a row text.
    static std::string 时间(const std::string& 行文本) {
        return 行文本.substr(0, 行文本.find("\u3000"));
    }

    // An object's rectangle on the canvas (y up), after a layout pass.
    eng::Rect 画布矩形(eng::GameObject* o) {
        eng::layoutWorld(world());
        const eng::Placement& p = o->placement;
        eng::Vec2 a = p.toCanvas.apply({p.own.x, p.own.y});
        eng::Vec2 b = p.toCanvas.apply({p.own.x + p.own.w, p.own.y + p.own.h});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
};

}  // namespace historytest
