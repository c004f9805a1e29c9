// The records as text, in the form the reference side of the interop tests prints them, so a
// record read on either side can be compared field by field, history and order included.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "records/玩家.h"

namespace 记录文本 {

inline std::string 字(const std::string& s) {
    std::string r = "\"";
    char b[3];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X", c);
        r += b;
    }
    return r + "\"";
}

inline std::string 闯关文本(const 闯关& c) {
    return 字(c.创建时间) + " " + std::to_string(c.音感测试最高成绩) + " " +
           std::to_string(c.节奏感测试最高成绩);
}

inline std::string 字典文本(const 有序字典<std::string, 闯关>& d) {
    std::string s = "runs v" + std::to_string(d.版本()) + " h" + std::to_string(d.桶数()) + "\n";
    for (const auto& [k, c] : d)
        s += 字(k) + " = " + 闯关文本(c) + "\n";
    return s;
}

inline std::string 文本(const 玩家& p) {
    std::string s;
    for (const auto* m : {&p.音感关卡, &p.节奏感关卡}) {
        s += "levels v" + std::to_string(m->版本()) + " h" + std::to_string(m->桶数()) + ":";
        for (const auto& [k, v] : *m)
            s += " " + std::to_string(k) + "=" + (v ? "1" : "0");
        s += "\n";
    }
    s += 字典文本(p.闯关字典);
    s += "current " + (p.当前闯关索引 ? 字(*p.当前闯关索引) : std::string("null")) + "\n";
    return s;
}

inline std::string 文本(const 闯关& c) {
    return 闯关文本(c) + "\n";
}

inline std::string 文本(const std::vector<闯关>& a) {
    std::string s;
    for (const auto& c : a)
        s += 闯关文本(c) + "\n";
    return s;
}

inline std::string 文本(const 有序字典<std::string, 闯关>& d) {
    return 字典文本(d);
}

}  // namespace 记录文本
