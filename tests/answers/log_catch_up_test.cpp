// An older log brought up to date in batches: stopped anywhere (a quit between batches) and
// opened again it goes on from where it stood, answers written meanwhile are kept, and the
// figures come out as those of a one-go catch-up and of the same answers written by this version.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "answer_fixture.h"
#include "services/作答记录.h"
#include "support/version_one_log.h"

using namespace answers_test;

namespace {

class CatchUp : public ::testing::Test {
  protected:
    void SetUp() override { dir = testsupport::makeTempDir("catchup"); }
    void TearDown() override {
        release();
        单例重置::全部重置();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const char* name = 作答库::文件名) const { return (dir / name).string(); }

    // The writer's events, in order; `holdAtBatch` holds the writer after that many batches
    // until release().
    void watch(作答记录& w, int holdAtBatch = -1) {
        w.设观察([this, holdAtBatch](作答记录::整理事件 e) {
            std::unique_lock g(m);
            events.push_back(e);
            changed.notify_all();
            if (e == 作答记录::整理事件::一批 && ++batches == holdAtBatch)
                changed.wait_for(g, std::chrono::seconds(60), [&] { return released; });
        });
    }
    bool waitFor(作答记录::整理事件 e, int n = 1) {
        std::unique_lock g(m);
        return changed.wait_for(g, std::chrono::seconds(120),
                                [&] { return std::count(events.begin(), events.end(), e) >= n; });
    }
    void release() {
        std::lock_guard g(m);
        released = true;
        changed.notify_all();
    }
    int count(作答记录::整理事件 e) {
        std::lock_guard g(m);
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

    fs::path dir;
    std::mutex m;
    std::condition_variable changed;
    std::vector<作答记录::整理事件> events;
    int batches = 0;
    bool released = false;
};

弱项统计 figures(const std::string& file, bool* catchingUp = nullptr) {
    作答库 r;
    弱项统计 s;
    EXPECT_TRUE(r.打开(file, true));
    EXPECT_TRUE(r.统计(-1, s));
    if (catchingUp) *catchingUp = s.整理中;
    return s;
}

// Every figure the screens read, all time and the last 7 days, and both schedules.
void expectSameFigures(const std::string& got, const std::string& want) {
    for (int64_t from : {int64_t{-1}, 范围起始日(统计范围::七天, kNow)}) {
        SCOPED_TRACE(from);
        作答库 a, b;
        ASSERT_TRUE(a.打开(got, true));
        ASSERT_TRUE(b.打开(want, true));
        弱项统计 x, y;
        ASSERT_TRUE(a.统计(from, x));
        ASSERT_TRUE(b.统计(from, y));
        EXPECT_FALSE(x.整理中);
        for (size_t k = 1; k <= 25; ++k)
            EXPECT_EQ(std::tie(x.琴键[k].播放, x.琴键[k].漏, x.琴键[k].多),
                      std::tie(y.琴键[k].播放, y.琴键[k].漏, y.琴键[k].多))
                << "key " << k;
        for (size_t i = 0; i < 节拍项数; ++i)
            EXPECT_EQ(std::tie(x.节拍[i].播放, x.节拍[i].漏, x.节拍[i].多),
                      std::tie(y.节拍[i].播放, y.节拍[i].漏, y.节拍[i].多))
                << "beat item " << i;
        for (size_t l = 1; l <= 10; ++l) {
            EXPECT_EQ(x.音感关卡[l].作答, y.音感关卡[l].作答) << l;
            EXPECT_EQ(x.音感关卡[l].通过, y.音感关卡[l].通过) << l;
            EXPECT_EQ(x.节奏感关卡[l].作答, y.节奏感关卡[l].作答) << l;
            EXPECT_EQ(x.节奏感关卡[l].通过, y.节奏感关卡[l].通过) << l;
        }
        ASSERT_EQ(x.混淆.size(), y.混淆.size());
        for (size_t i = 0; i < x.混淆.size(); ++i)
            EXPECT_EQ(std::tie(x.混淆[i].播放键, x.混淆[i].选中键, x.混淆[i].次数),
                      std::tie(y.混淆[i].播放键, y.混淆[i].选中键, y.混淆[i].次数));
        ASSERT_EQ(x.每周.size(), y.每周.size());
        for (size_t i = 0; i < x.每周.size(); ++i) {
            EXPECT_EQ(x.每周[i].周, y.每周[i].周);
            EXPECT_EQ(x.每周[i].音感.通过, y.每周[i].音感.通过);
            EXPECT_EQ(x.每周[i].节奏感.作答, y.每周[i].节奏感.作答);
        }
        for (auto t : {测试种类::音感, 测试种类::节奏感}) {
            std::map<int, 复习项> p, q;
            ASSERT_TRUE(a.复习表(t, p));
            ASSERT_TRUE(b.复习表(t, q));
            ASSERT_EQ(p.size(), q.size());
            for (auto& [k, v] : p) {
                EXPECT_EQ(v.盒, q[k].盒) << k;
                EXPECT_EQ(v.到期毫秒, q[k].到期毫秒) << k;
            }
        }
    }
}

}  // namespace

// The catch-up stopped after a few batches, answers written meanwhile, opened again and again:
// the same figures as the one-go catch-up of the same log and as this version's own writes.
TEST_F(CatchUp, StoppedBetweenBatchesItGoesOnAndEndsWithTheFiguresOfAFreshLog) {
    const auto old = testsupport::旧答案(12000, kNow);
    ASSERT_TRUE(testsupport::写旧日志(path(), old, 3));
    fs::copy_file(path(), path("one-go.sqlite3"));
    const std::vector<作答> meanwhile = {pitch({3, 7}, {3, 8}), pitch({12}, {12}),
                                         rhythm({{2, 5}}, {{1, 5}})};
    for (size_t run = 0; run < meanwhile.size(); ++run) {
        SCOPED_TRACE(run);
        作答库 log;
        ASSERT_TRUE(log.打开(path(), false, true));
        ASSERT_TRUE(log.整理中());
        ASSERT_TRUE(log.整理一批(1500));
        ASSERT_TRUE(log.写入(meanwhile[run]));  // into the answers; counted when reached
        ASSERT_TRUE(log.整理一批(700));
        EXPECT_TRUE(log.整理中());
        log.关闭();
        // What the file says between the runs: every answer, no figures yet.
        bool catchingUp = false;
        弱项统计 s = figures(path(), &catchingUp);
        EXPECT_TRUE(catchingUp);
        EXPECT_EQ(s.作答数(测试种类::音感) + s.作答数(测试种类::节奏感), 0);
        作答库 r;
        ASSERT_TRUE(r.打开(path(), true));
        EXPECT_EQ(r.条数(), int64_t(old.size() + 3 + run + 1));
    }
    作答库 log;
    ASSERT_TRUE(log.打开(path(), false, true));
    int batchesLeft = 0;
    while (log.整理中()) {
        ASSERT_TRUE(log.整理一批(1000));
        ++batchesLeft;
    }
    EXPECT_GT(batchesLeft, 3) << "it went on from where it stood";
    EXPECT_EQ(log.不可信行(), 3) << "the rows left out, over every run";
    log.关闭();

    作答库 oneGo;
    ASSERT_TRUE(oneGo.打开(path("one-go.sqlite3")));
    EXPECT_FALSE(oneGo.整理中());
    EXPECT_EQ(oneGo.不可信行(), 3);
    for (const auto& a : meanwhile)
        ASSERT_TRUE(oneGo.写入(a));
    oneGo.关闭();
    作答库 fresh;
    ASSERT_TRUE(fresh.打开(path("fresh.sqlite3")));
    ASSERT_TRUE(fresh.批量写入(old));
    ASSERT_TRUE(fresh.批量写入(meanwhile));
    fresh.关闭();
    {
        SCOPED_TRACE("against the one-go catch-up");
        expectSameFigures(path(), path("one-go.sqlite3"));
    }
    {
        SCOPED_TRACE("against this version's writes");
        expectSameFigures(path(), path("fresh.sqlite3"));
    }
    弱项统计 s = figures(path());
    EXPECT_EQ(s.作答数(测试种类::音感) + s.作答数(测试种类::节奏感), int64_t(old.size() + 3));
}

// A catch-up whose place in the file was spoilt by another program starts again; one of a log
// that lost a derived table mid-way starts again too; both end with the right figures.
TEST_F(CatchUp, ASpoiltPlaceStartsTheCatchUpAgain) {
    const auto old = testsupport::旧答案(3000, kNow);
    ASSERT_TRUE(testsupport::写旧日志(path(), old));
    {
        作答库 fresh;
        ASSERT_TRUE(fresh.打开(path("fresh.sqlite3")));
        ASSERT_TRUE(fresh.批量写入(old));
    }
    for (const char* spoil : {"UPDATE catch_up SET next_id = 'x'", "DELETE FROM catch_up",
                              "INSERT INTO catch_up VALUES(5, 0)", "DROP TABLE day_levels"}) {
        SCOPED_TRACE(spoil);
        {
            作答库 log;
            ASSERT_TRUE(log.打开(path(), false, true));
            ASSERT_TRUE(log.整理一批(1000));
            ASSERT_TRUE(log.整理中());
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, spoil, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        {
            作答库 log;
            ASSERT_TRUE(log.打开(path()));
            EXPECT_FALSE(log.整理中());
        }
        expectSameFigures(path(), path("fresh.sqlite3"));
        // Back to a log mid-way for the next case.
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "DROP TABLE schedule", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
}

// The game's writer: a quit mid-way returns before the catch-up has ended (the file still part
// way), with the answers given meanwhile written; the next start ends it with the right figures.
TEST_F(CatchUp, AQuitMidWayReturnsBeforeTheEndAndTheNextStartFinishesIt) {
    const auto old = testsupport::旧答案(60000, kNow);
    ASSERT_TRUE(testsupport::写旧日志(path(), old));
    const std::vector<作答> meanwhile = {pitch({3, 7}, {3, 8}), pitch({12}, {12}),
                                         rhythm({{2, 5}}, {{1, 5}})};
    auto& w = 作答记录::单例();
    watch(w, 1);
    w.打开(dir, nullptr);
    ASSERT_TRUE(waitFor(作答记录::整理事件::一批));
    for (const auto& a : meanwhile)
        w.记下(a);
    release();
    w.关闭();
    EXPECT_EQ(count(作答记录::整理事件::完成), 0);
    EXPECT_EQ(count(作答记录::整理事件::停下), 1);
    EXPECT_EQ(w.已写(), 3);
    bool catchingUp = false;
    figures(path(), &catchingUp);
    EXPECT_TRUE(catchingUp) << "the quit did not wait for the catch-up";
    {
        作答库 r;
        ASSERT_TRUE(r.打开(path(), true));
        EXPECT_EQ(r.条数(), int64_t(old.size() + meanwhile.size())) << "no answer lost";
    }

    events.clear();
    const uint64_t endedBefore = w.整理结束次数();
    w.打开(dir, nullptr);
    ASSERT_TRUE(waitFor(作答记录::整理事件::完成));
    EXPECT_EQ(w.整理结束次数(), endedBefore + 1);
    w.关闭();
    作答库 fresh;
    ASSERT_TRUE(fresh.打开(path("fresh.sqlite3")));
    ASSERT_TRUE(fresh.批量写入(old));
    ASSERT_TRUE(fresh.批量写入(meanwhile));
    fresh.关闭();
    expectSameFigures(path(), path("fresh.sqlite3"));
}
