// Small text helpers of the app: whole-number check, UTF-8 of one UTF-16 unit, and local time
// formatted with yyyy, MM, dd, HH, mm, ss.
#pragma once

#include <ctime>
#include <string>

namespace 文本 {

// Whether `f` is a whole decimal number that fits an int (blanks around it allowed).
bool 是整数(const std::string& f);
std::string 转UTF8(char16_t c);

}  // namespace 文本

// Formats `when` (local time) with yyyy, MM, dd, HH, mm, ss; other characters stand as they are.
std::string 格式化时间(const std::string& 格式, const std::tm& when);
