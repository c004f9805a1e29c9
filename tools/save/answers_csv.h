// The answer log as CSV (RFC 4180: CRLF line ends, fields with commas, quotes or line breaks
// quoted, quotes doubled), one row per answer in the order written, under a header row.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "services/作答.h"

std::string csvField(std::string_view v);
// "2026-12-25T09:07:03.250Z" from Unix milliseconds.
std::string isoTime(int64_t ms);
void writeCsvHeader(std::ostream& out);
void writeCsvRow(std::ostream& out, int64_t id, const 作答& a);
