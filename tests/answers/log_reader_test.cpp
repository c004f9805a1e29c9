// The screens' reader of the answer log: what it says it found (a log read, none there, one that
// cannot be read) with the figures and the review schedules, and the line it writes for a log
// that is there but cannot be read.
#include <gtest/gtest.h>

#include <functional>

#include "answer_fixture.h"
#include "services/作答库.h"
#include "services/作答记录.h"
#include "services/作答读取.h"

namespace {
using namespace answers_test;

class LogReader : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        作答记录::单例().设时钟([] { return kNow; });
    }
    fs::path log() const { return 作答库::路径于(dataDir); }
};

int64_t answered(const 弱项统计& s) {
    return s.作答数(测试种类::音感) + s.作答数(测试种类::节奏感);
}

TEST_F(LogReader, SaysWhatItFoundWithTheFiguresAndSchedules) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        作答读数::状态 want;
        int64_t answers;
        size_t pitchItems;
        int errorLines;
    };
    const Case cases[] = {
        {"no log yet", [](const fs::path&) {}, 作答读数::状态::无记录, 0, 0, 0},
        {"a log of three answers",
         [](const fs::path& p) {
             作答库 db;
             ASSERT_TRUE(db.打开(p.string()));
             ASSERT_TRUE(db.写入(pitch({7}, {8})));
             ASSERT_TRUE(db.写入(pitch({5}, {5})));
             ASSERT_TRUE(db.写入(rhythm({{2, 5}}, {})));
         },
         作答读数::状态::已读, 3, 3, 0},
        {"a folder where the log goes", [](const fs::path& p) { fs::create_directories(p / "x"); },
         作答读数::状态::读不了, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(log());
        c.make(log());
        const int before = logCount("cannot be read");
        const 作答读数 r = 读作答(统计范围::全部, true);
        EXPECT_EQ(r.态, c.want);
        EXPECT_EQ(answered(r.统计), c.answers);
        EXPECT_EQ(r.音感表.size(), c.pitchItems);  // keys 5, 7 and the wrong pick 8
        EXPECT_EQ(logCount("cannot be read") - before, c.errorLines) << logText();
    }
}

TEST_F(LogReader, ReadsTheFiguresOfThePeriodAloneWithoutTheSchedulesUnlessAsked) {
    {
        作答库 db;
        ASSERT_TRUE(db.打开(log().string()));
        ASSERT_TRUE(db.写入(pitch({7}, {7})));
        ASSERT_TRUE(db.写入(pitch({5}, {5}, kNow - 10 * kDay)));
    }
    const 作答读数 week = 读作答(统计范围::七天);
    EXPECT_EQ(week.态, 作答读数::状态::已读);
    EXPECT_EQ(answered(week.统计), 1);
    EXPECT_TRUE(week.音感表.empty());
    EXPECT_EQ(answered(读作答(统计范围::全部).统计), 2);
}

}  // namespace
