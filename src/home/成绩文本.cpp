// The history's row text (see 成绩文本.h).
#include "home/成绩文本.h"

#include <chrono>
#include <cstdio>

#include <fmt/format.h>

#include "records/闯关.h"
#include "services/语言.h"

// Joins three lines; the points go to trnf first to choose the plural form, then again as {1}
// beside the level that 有效关卡 yields.
std::string 成绩文本(const 闯关& r) {
    return trf("{0}\u3000\u3000总分\uFF1A{1}", r.创建时间, r.总分()) + "\n" +
           trnf("音准测试\uFF1A{0}级\u3000{1}分", "音准测试\uFF1A{0}级\u3000{1}分", r.音感分数(),
                闯关::有效关卡(r.音感测试最高成绩), r.音感分数()) +
           "\n" +
           trnf("节奏测试\uFF1A{0}级\u3000{1}分", "节奏测试\uFF1A{0}级\u3000{1}分", r.节奏感分数(),
                闯关::有效关卡(r.节奏感测试最高成绩), r.节奏感分数());
}

std::string 开始时间文本(const 闯关& r) {
    // The stamp is "YYYYMMDD-HH:MM", with " (N)" after it for the N-th run started in that
    // minute (the record's key must stay unique).
    int 年 = 0, 月 = 0, 日 = 0, 时 = 0, 分 = 0, 读到 = 0, 第几 = 0;
    const char* s = r.创建时间.c_str();
    if (std::sscanf(s, "%4d%2d%2d-%2d:%2d%n", &年, &月, &日, &时, &分, &读到) != 5 || 读到 != 14)
        return {};
    if (s[读到] != '\0') {
        int 尾 = 0;
        if (std::sscanf(s + 读到, " (%d)%n", &第几, &尾) != 1 || s[读到 + 尾] != '\0' || 第几 < 2)
            return {};
    }
    namespace c = std::chrono;
    const c::year_month_day 那天{c::year(年), c::month(static_cast<unsigned>(月)),
                                 c::day(static_cast<unsigned>(日))};
    if (!那天.ok() || 时 < 0 || 时 > 23 || 分 < 0 || 分 > 59) return {};
    static const char* 周名[] = {N_("周日"), N_("周一"), N_("周二"), N_("周三"),
                                 N_("周四"), N_("周五"), N_("周六")};
    static const char* 月名[] = {N_("1月"), N_("2月"),  N_("3月"),  N_("4月"),
                                 N_("5月"), N_("6月"),  N_("7月"),  N_("8月"),
                                 N_("9月"), N_("10月"), N_("11月"), N_("12月")};
    const unsigned 周 = c::weekday(c::sys_days(那天)).c_encoding();
    // {4} is the month's name, for languages that write one.
    std::string 文 = trf("{0}年{1}月{2}日\n{3} {5:02}:{6:02}", 年, 月, 日, tr(周名[周]),
                         tr(月名[月 - 1]), 时, 分);
    if (第几 >= 2) 文 += trf(" 第{0}局", 第几);
    return 文;
}
