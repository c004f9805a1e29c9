// Figures derived from the answer log's counts (see 弱项统计.h).
#include "services/弱项统计.h"

#include <limits>

// Extra picks count as wrong too: 10 played, 2 missed and 2 extra give 8 / 12. The 0 for an item
// without answers looks the same as all wrong, so callers that care must check the counts.
double 项统计::正确率() const {
    int64_t n = 对() + 错();
    return n ? double(对()) / double(n) : 0;
}

int64_t 练习统计::作答数() const {
    int64_t n = 0;
    for (const auto& l : 关卡)
        n += l.作答;
    return n;
}

int64_t 弱项统计::作答数(测试种类 t) const {
    int64_t n = 0;
    for (const auto& l : t == 测试种类::音感 ? 音感关卡 : 节奏感关卡)
        n += l.作答;
    return n;
}

项统计 弱项统计::鼓(int 鼓号) const {
    项统计 s;
    for (int b = 1; b <= 16; ++b)
        s += 节拍[static_cast<size_t>(节拍项(鼓号, b))];
    return s;
}

// Adds up counts rather than averaging rates, so items asked more often weigh more in the
// resulting 正确率.
项统计 弱项统计::拍(bool 重拍) const {
    项统计 s;
    for (int r = 0; r < 3; ++r)
        for (int b = 1; b <= 16; ++b)
            if (是重拍(b) == 重拍) s += 节拍[static_cast<size_t>(节拍项(r, b))];
    return s;
}

int64_t 范围起始日(统计范围 r, int64_t 现在毫秒) {
    int64_t 今天 = 日子(现在毫秒);
    switch (r) {
        case 统计范围::七天:
            // Today is one of the seven days, hence 6 back.
            return 今天 - 6;
        case 统计范围::三十天:
            return 今天 - 29;
        case 统计范围::全部:
            break;
    }
    // The lowest possible day, so no day falls before it.
    return std::numeric_limits<int64_t>::min();
}
