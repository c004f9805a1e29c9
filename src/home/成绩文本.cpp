// The history's row text (see 成绩文本.h).
#include "home/成绩文本.h"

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
