// The challenge run owns its saves: a table of run events, each followed by the record on disk
// as a fresh start reads it. A save is written whole and at once, so what is on disk after a
// step is what a kill -9 right after it leaves; nothing recorded by then may be missing, and the
// record holds what it held before this change (saved after every recorded pass and when the
// run ends, not when a pitch failure hands over to the rhythm test).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "pitch/音感测试.h"
#include "records/存档.h"
#include "records/玩家.h"
#include "records/资源.h"
#include "rhythm/节奏感测试.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "ui/UI.h"

namespace {

enum class Event { StartRun, PassPitch, FailPitch, ConfirmPitch, PassRhythm, FailRhythm, Confirm };

// The record on disk: no file, or its number of runs and the current run's two levels.
struct OnDisk {
    bool file;
    size_t runs;
    int pitch, rhythm;
};

struct Row {
    Event event;
    OnDisk disk;
};

class RunSavesTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    }
    测试面板* test() {
        if (auto* p = UI::单例().获取面板<测试面板>("UI/音感测试/音感测试")) return p;
        return UI::单例().获取面板<测试面板>("UI/节奏感测试/节奏感测试");
    }
    eng::GameObject* named(const std::string& n) { return test()->UI对象.at(n).对象; }
    void listen() {
        if (auto* p = dynamic_cast<音感测试*>(test()))
            e().runFor(3.0 + 0.5 * p->当前关卡 + 0.05);
        else
            e().runFor(32 * 0.23 + 0.05);
    }
    void answerRight() {
        if (auto* p = dynamic_cast<音感测试*>(test())) {
            for (int k : std::vector<int>(p->当前关卡音色))
                click(named(std::to_string(k)));
        } else {
            auto* r = dynamic_cast<节奏感测试*>(test());
            for (const auto& [timbre, beats] : std::map(r->当前关卡音色))
                for (int b : beats)
                    click(named(节奏感测试::键名(timbre, b)));
        }
        click(named("提交"));
    }
    void run(Event ev) {
        switch (ev) {
            case Event::StartRun:
                click(UI::单例().获取面板<面板>("UI/首页/首页")->UI对象.at("闯关模式").对象);
                for (int i = 0; i < 10 && !test(); ++i)
                    e().frame();
                ASSERT_NE(test(), nullptr);
                return;
            case Event::PassPitch:
            case Event::PassRhythm:
                listen();
                answerRight();
                ASSERT_EQ(test()->测试状态, 2);
                click(named("提交"));  // on to the next level
                return;
            case Event::FailPitch:
            case Event::FailRhythm:
                listen();
                click(named("提交"));  // nothing picked
                ASSERT_EQ(test()->测试状态, 1);
                return;
            case Event::ConfirmPitch:
            case Event::Confirm:
                click(named("提交"));
                for (int i = 0; i < 10 && ev == Event::ConfirmPitch &&
                                !UI::单例().获取面板<测试面板>("UI/节奏感测试/节奏感测试");
                     ++i)
                    e().frame();
                e().frame();
                return;
        }
    }
    OnDisk onDisk() {
        if (!std::filesystem::exists(dataDir / "cd.txt")) return {false, 0, 0, 0};
        eng::Log log;
        log.setQuiet(true);
        auto saved = 存档::单例().读取存档(dataDir.string(), log);
        OnDisk d{true, saved.闯关字典.大小(), 0, 0};
        if (saved.当前闯关索引) {
            const 闯关* r = saved.闯关字典.查找(*saved.当前闯关索引);
            if (r) d.pitch = r->音感测试最高成绩, d.rhythm = r->节奏感测试最高成绩;
        }
        return d;
    }
};

TEST_F(RunSavesTest, EachRunEventLeavesTheRecordOnDiskAsTheTableSays) {
    using E = Event;
    const Row rows[] = {
        {E::StartRun, {false, 0, 0, 0}},  // nothing recorded yet
        {E::PassPitch, {true, 1, 1, 0}},  {E::PassPitch, {true, 1, 2, 0}},
        {E::FailPitch, {true, 1, 2, 0}},  {E::ConfirmPitch, {true, 1, 2, 0}},
        {E::PassRhythm, {true, 1, 2, 1}}, {E::FailRhythm, {true, 1, 2, 1}},
        {E::Confirm, {true, 1, 2, 1}},   // the run's end
        {E::StartRun, {true, 1, 2, 1}},  // a second run: on disk only from its first pass
        {E::FailPitch, {true, 1, 2, 1}},  {E::ConfirmPitch, {true, 1, 2, 1}},
        {E::FailRhythm, {true, 1, 2, 1}}, {E::Confirm, {true, 2, 0, 0}},
    };
    int step = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("step " + std::to_string(++step));
        run(r.event);
        if (HasFatalFailure()) return;
        OnDisk d = onDisk();
        EXPECT_EQ(d.file, r.disk.file);
        EXPECT_EQ(d.runs, r.disk.runs);
        EXPECT_EQ(d.pitch, r.disk.pitch);
        EXPECT_EQ(d.rhythm, r.disk.rhythm);
    }
    EXPECT_NE(UI::单例().获取面板<面板>("UI/首页/首页"), nullptr);
}

}  // namespace
