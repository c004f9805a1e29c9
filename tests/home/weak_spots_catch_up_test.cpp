// The weak-spots screen and practice while an older log (200,000 answers of version 1) is being
// brought up to date: the first frame does not wait for it, both say "正在整理作答记录…", and the
// screen shows the figures once the catch-up ends, without being opened again. The writer is
// held mid-way by its own observer, so what is seen does not depend on the build's speed.
#include <condition_variable>
#include <mutex>

#include "engine/loop/engine.h"
#include "engine/ui/text.h"
#include "home/弱项分析.h"
#include "services/作答记录.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "support/version_one_log.h"
#include "ui/UI.h"

namespace {

constexpr int64_t kNow = 20000 * int64_t{86400000} + int64_t{12} * 3600000;

class WeakSpotsCatchUp : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        answers = testsupport::旧答案(200000, kNow, 11);
        ASSERT_TRUE(testsupport::写旧日志((dataDir / 作答库::文件名).string(), answers));
        auto& w = 作答记录::单例();
        w.设时钟([] { return kNow; });
        // The writer's events and the test's, in one order; the writer waits after its first
        // batch until the test lets it go on.
        w.设观察([this](作答记录::整理事件 e) {
            std::unique_lock g(m);
            order.push_back(e == 作答记录::整理事件::完成 ? "catch-up done" : "writer");
            changed.notify_all();
            if (e == 作答记录::整理事件::一批 && !heldOnce) {
                heldOnce = true;
                order.push_back("writer held");
                changed.wait_for(g, std::chrono::seconds(60), [&] { return released; });
                order.push_back(released ? "writer let go" : "writer let go by its time limit");
            }
        });
    }
    void TearDown() override {
        letGo();
        EngineTest::TearDown();
    }
    void note(const std::string& what) {
        std::lock_guard g(m);
        order.push_back(what);
    }
    void letGo() {
        std::lock_guard g(m);
        released = true;
        changed.notify_all();
    }
    bool has(const std::string& what) {
        std::lock_guard g(m);
        return std::find(order.begin(), order.end(), what) != order.end();
    }
    size_t at(const std::string& what) {
        std::lock_guard g(m);
        return size_t(std::find(order.begin(), order.end(), what) - order.begin());
    }
    面板* home() { return UI::单例().获取面板<面板>("UI/首页/首页"); }
    弱项分析* screen() { return UI::单例().获取面板<弱项分析>(弱项分析::模板); }
    std::string text(面板* p, const char* n) {
        return p->UI对象.at(n).对象->getComponent<eng::Text>()->text;
    }
    bool shown(const char* n) { return screen()->UI对象.at(n).对象->activeInHierarchy(); }

    std::vector<作答> answers;
    std::mutex m;
    std::condition_variable changed;
    std::vector<std::string> order;
    bool heldOnce = false, released = false;
};

}  // namespace

TEST_F(WeakSpotsCatchUp, TheFirstFrameAndTheScreensComeWhileItRunsAndTheFiguresOnceItEnds) {
    ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    note("home screen drawn");
    // Practice from the home screen while the log is being brought up to date.
    click(home()->UI对象.at("弱项练习").对象);
    e().frame();
    auto* practice = UI::单例().获取面板<面板>("UI/音感测试/音感测试");
    ASSERT_NE(practice, nullptr);
    EXPECT_EQ(text(practice, "关卡"), "正在整理作答记录…");
    UI::单例().隐藏面板("UI/音感测试/音感测试");
    e().frame();

    click(home()->UI对象.at("弱项分析").对象);
    for (int i = 0; i < 10 && !screen(); ++i)
        e().frame();
    ASSERT_NE(screen(), nullptr);
    note("weak-spots screen drawn");
    EXPECT_TRUE(shown("空白文本"));
    EXPECT_EQ(text(screen(), "空白文本"), "正在整理作答记录…");
    EXPECT_EQ(text(screen(), "范围文本"), "全部时间：音感 0 次作答，节奏感 0 次作答");
    EXPECT_FALSE(has("catch-up done"));

    letGo();
    {
        std::unique_lock g(m);
        ASSERT_TRUE(changed.wait_for(
            g, std::chrono::seconds(300),
            [&] { return std::find(order.begin(), order.end(), "catch-up done") != order.end(); }))
            << "the catch-up did not end: " << testing::PrintToString(order);
    }
    e().frame();  // the screen reads again once the writer says it has ended
    int64_t pitchAnswers = 0;
    for (const auto& a : answers)
        pitchAnswers += a.测试 == 测试种类::音感;
    EXPECT_EQ(text(screen(), "范围文本"),
              "全部时间：音感 " + std::to_string(pitchAnswers) + " 次作答，节奏感 " +
                  std::to_string(int64_t(answers.size()) - pitchAnswers) + " 次作答");
    EXPECT_FALSE(shown("空白文本"));

    // Events in order: nothing the player saw waited for the catch-up.
    EXPECT_TRUE(has("writer held")) << "200,000 answers take more than one batch";
    EXPECT_LT(at("home screen drawn"), at("catch-up done"));
    EXPECT_LT(at("weak-spots screen drawn"), at("writer let go"));
    EXPECT_LT(at("writer let go"), at("catch-up done"));
    EXPECT_FALSE(has("writer let go by its time limit"));
}
