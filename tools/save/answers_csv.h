// The answer log as CSV (RFC 4180: CRLF line ends, fields with commas, quotes or line breaks
// quoted, quotes doubled), one row per answer in the order written, under a header row.
// Each field is what the log stores: a test, mode or number the game does not know is printed
// as it is, never read as a known one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/作答库.h"

std::string csvField(std::string_view v);
// "2026-12-25T09:07:03.250Z" from Unix milliseconds, over the whole range of the type.
std::string isoTime(int64_t ms);
std::string csvHeader();
// One row of 作答库::遍历原样, with its line end.
std::string csvRow(const std::vector<作答库::原样值>& row);
