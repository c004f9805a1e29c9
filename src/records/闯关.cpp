// The challenge record's time stamp (see 闯关.h).
#include "records/闯关.h"

#include <cstdio>

namespace {
std::tm 现在() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
}  // namespace

std::string 创建时间文本(const std::tm& t) {
    char buf[64];
    // tm_year counts from 1900 and tm_mon from 0: year 124, month 0, day 5 at 9:07 gives
    // "20240105-09:07".
    std::snprintf(buf, sizeof buf, "%d%02d%02d-%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min);
    return buf;
}

闯关::闯关() : 创建时间(创建时间文本(现在())) {}
