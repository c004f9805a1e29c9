// The history's rows: the exact text of a run, newest first (also after a restart), each row in
// its place whatever order the clones arrive in, an empty list without runs, and every button
// closing the screen.
#include "engine/ui/selectable.h"
#include "engine/ui/shape.h"
#include "history_fixture.h"
#include "home/成绩文本.h"
#include "records/存档.h"
#include "records/闯关.h"
#include "services/语言.h"
#include "ui/row_list_fixture.h"

namespace historytest {
namespace {

struct 文本情形 {
    const char* 名;
    int 月, 日, 时, 分, 音感, 节奏感;
    const char* 期望;  // after the year's digits
};

void PrintTo(const 文本情形& c, std::ostream* os) {
    *os << c.名;
}

class HistoryRowText : public HistoryTest, public ::testing::WithParamInterface<文本情形> {};

TEST_P(HistoryRowText, IsTheStampTheTotalAndEachTestsLevelAndPoints) {
    const 文本情形& c = GetParam();
    加入(2024, c.月, c.日, c.时, c.分, c.音感, c.节奏感);
    ASSERT_NE(打开(), nullptr) << logText();
    EXPECT_EQ(看见的文本(), std::vector<std::string>{std::string("2024") + c.期望});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryRowText,
    ::testing::Values(文本情形{"Seven And Three", 3, 5, 9, 7, 7, 3,
                               "0305-09:07\u3000\u3000总分\uFF1A54\n音准测试\uFF1A7级\u300042分\n"
                               "节奏测试\uFF1A3级\u300012分"},
                      文本情形{"FailedBothFirstLevels", 1, 1, 0, 5, 0, 0,
                               "0101-00:05\u3000\u3000总分\uFF1A0\n音准测试\uFF1A0级\u30000分\n"
                               "节奏测试\uFF1A0级\u30000分"},
                      文本情形{"PassedEverything", 12, 31, 21, 45, 10, 10,
                               "1231-21:45\u3000\u3000总分\uFF1A100\n音准测试\uFF1A10级\u300060分\n"
                               "节奏测试\uFF1A10级\u300040分"}),
    [](const auto& row) {
        std::string n = row.param.名;
        n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
        return n;
    });

// Beside the stamp, each row says in words when its run started, and for a second run started
// in the same minute which one it is; the stamp itself stays as the row's first line has it.
TEST_F(HistoryTest, EachRowSaysWhenItsRunStartedInWords) {
    加入(2025, 3, 1, 0, 11, 0, 10);
    加入(2027, 1, 4, 22, 16, 3, 2);
    加入(2027, 1, 4, 22, 16, 5, 1);
    auto 时间们 = [&] {
        return testsupport::文本们(testsupport::看见的文本行(
            world(), [](const eng::Text& t) { return t.gameObject()->name() == "时间文本"; }));
    };
    for (const char* language : {"", "en"}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(e().useLanguage({language}, k语言目录名), language);
        ASSERT_NE(打开(), nullptr) << logText();
        const std::vector<std::string> zh{"2027年1月4日\n周一 22:16 第2局",
                                          "2027年1月4日\n周一 22:16", "2025年3月1日\n周六 00:11"};
        const std::vector<std::string> en{"Mon 4 Jan 2027\n22:16, run 2", "Mon 4 Jan 2027\n22:16",
                                          "Sat 1 Mar 2025\n00:11"};
        EXPECT_EQ(时间们(), language[0] ? en : zh);
        ASSERT_FALSE(看见的文本().empty());
        EXPECT_EQ(看见的文本()[0].substr(0, 18), "20270104-22:16 (2)");
        UI::单例().隐藏面板(历史成绩::模板);
        e().runFor(0.5);
    }
}

// A stamp that the game does not write (a save file from elsewhere) shows no time in words.
TEST(HistoryStartTime, IsEmptyForAStampTheGameDoesNotWrite) {
    for (const char* stamp : {"", "junk", "2027010-22:16", "20271304-22:16", "20270230-10:00",
                              "20270104-24:00", "20270104-22:60", "20270104-22:16x",
                              "20270104-22:16 (1)", "20270104-22:16 (2)x", "20270104-22:16 ()"})
        EXPECT_EQ(开始时间文本(闯关(stamp, 0, 0)), "") << stamp;
}

TEST_F(HistoryTest, WithoutRunsTheListIsEmptyAndThePlotSaysSo) {
    ASSERT_NE(打开(), nullptr) << logText();
    EXPECT_EQ(对象("成绩列表")->childCount(), 0u);
    EXPECT_TRUE(看见().empty());
    EXPECT_TRUE(对象("空白文本")->activeInHierarchy());
    EXPECT_EQ(对象("进步图")->getComponent<eng::Shape>()->pointCount(), 0u) << "nothing drawn";
    EXPECT_EQ(文本("概况文本"), "共 0 次");
    EXPECT_EQ(文本("位置文本"), "共 0 条");
    EXPECT_FALSE(对象("滚动条")->activeSelf()) << "nothing to scroll";
}

TEST_F(HistoryTest, NewestRunIsFirstAlsoAfterARestart) {
    加入(2024, 3, 5, 9, 7, 7, 3);
    加入(2024, 3, 5, 21, 45, 2, 0);
    加入(2024, 3, 6, 8, 0, 10, 4);
    const std::vector<std::string> 期望{"20240306-08:00", "20240305-21:45", "20240305-09:07"};
    auto 时间们 = [&] {
        std::vector<std::string> out;
        for (auto& t : 看见的文本())
            out.push_back(时间(t));
        return out;
    };
    ASSERT_NE(打开(), nullptr) << logText();
    EXPECT_EQ(时间们(), 期望);
    存档::单例().保存存档();
    start();  // a new engine that reads the save file
    EXPECT_EQ(记录().闯关字典.大小(), 3u);
    ASSERT_NE(打开(), nullptr) << logText();
    EXPECT_EQ(时间们(), 期望);
    EXPECT_FALSE(对象("空白文本")->activeSelf());
}

TEST_F(HistoryTest, RowsTakeTheirRecordsPlacesWhateverOrderTheClonesArriveIn) {
    for (int i = 0; i < 4; ++i)
        加入(2024, 4, 1, 10, i, i, 0);  // run i scores 6i
    rowtest::手动克隆源 源;
    UI::单例().显示面板<历史成绩>(历史成绩::模板, UI层级::中层,
                                  eng::Callback<历史成绩*>([&](历史成绩* p) {
                                      p->克隆来源 = 源.源();
                                      p->初始化();
                                  }));
    ASSERT_EQ(源.请求们.size(), 1u) << "the first row tells the height before more are asked";
    源.交付(0);
    e().frame();
    ASSERT_EQ(源.请求们.size(), 4u);
    for (size_t k : {3u, 1u, 2u}) {
        源.交付(k);
        e().frame();
    }
    std::vector<std::string> 时间们;
    for (auto& t : 看见的文本())
        时间们.push_back(时间(t));
    EXPECT_EQ(时间们, (std::vector<std::string>{"20240401-10:03", "20240401-10:02",
                                                "20240401-10:01", "20240401-10:00"}));
}

TEST_F(HistoryTest, AnyButtonButTheWeakSpotsClosesTheScreen) {
    加入(2024, 3, 5, 9, 7, 7, 3);
    ASSERT_NE(打开(), nullptr);
    std::vector<std::string> 按钮们;
    for (auto& [名, 组件] : 历史()->UI组件)
        for (auto* c : 组件)
            if (dynamic_cast<eng::Button*>(c)) 按钮们.push_back(名);
    ASSERT_FALSE(按钮们.empty());
    for (const std::string& 名 : 按钮们) {
        SCOPED_TRACE(名);
        ASSERT_NE(打开(), nullptr);
        click(历史()->UI对象.at(名).对象);
        e().frame();
        if (名 == "弱项分析") {
            // The weak spots open above it; the history stays under them.
            EXPECT_NE(历史(), nullptr);
            EXPECT_NE(UI::单例().获取面板<面板>("UI/弱项分析/弱项分析"), nullptr);
            UI::单例().隐藏面板("UI/弱项分析/弱项分析");
            e().frame();
            历史()->点击("返回");
            e().frame();
        }
        EXPECT_EQ(历史(), nullptr);
    }
    // A name the screen does not know closes it too; the home screen stays.
    ASSERT_NE(打开(), nullptr);
    历史()->点击("不认识的按钮");
    e().frame();
    EXPECT_EQ(历史(), nullptr);
    EXPECT_NE(UI::单例().获取面板<面板>("UI/首页/首页"), nullptr);
    // Opened again: a new list.
    ASSERT_NE(打开(), nullptr);
    EXPECT_EQ(看见().size(), 1u);
}

}  // namespace
}  // namespace historytest

namespace historytest {
namespace {

// The list keys scroll the list (they do not move the focus); Escape is the back button.
TEST_F(HistoryTest, ListKeysScrollAndEscapeClosesTheScreen) {
    加入许多(30);
    ASSERT_NE(打开(), nullptr);
    std::string 首行 = 看见().front().文本;
    按键("End");
    EXPECT_NE(看见().front().文本, 首行) << "End scrolls to the oldest run";
    按键("Home");
    EXPECT_EQ(看见().front().文本, 首行);
    按键("Escape");
    e().frame();
    EXPECT_EQ(历史(), nullptr);
    EXPECT_NE(UI::单例().获取面板<面板>("UI/首页/首页"), nullptr);
}

}  // namespace
}  // namespace historytest
