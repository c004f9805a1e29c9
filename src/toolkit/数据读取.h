// The data-file readers behind 方法's 读取csv and 读取xml, on the file's text so that they run
// without assets: a comma table with quoted fields (rows end at carriage returns) and the child
// nodes of an XML file's root "数据".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/log.h"

// One row's comma-separated pieces back to its fields: quoted pieces are joined with ",", and
// every finished field ends with "|" before the whole is split at "|" again — so the result ends
// with an empty entry after a finished field, and a "|" inside a field splits it.
std::vector<std::string> 切割数组(const std::vector<std::string>& vs);

// The grid of a table's text: rows split at carriage returns, as many columns as the first row
// has comma pieces, later fields beyond that dropped. A row with fewer fields gives an empty
// grid and a line in `日志` (when given).
std::vector<std::vector<std::string>> 读取csv文本(std::string_view 文本, eng::Log* 日志 = nullptr);

// Calls `事件` with every child node of the root element "数据", in document order (elements,
// comments, text). A document that does not parse or has no such root calls nothing and logs.
void 读取xml文本(std::string_view 文本, const std::function<void(pugi::xml_node)>& 事件,
                 eng::Log* 日志 = nullptr);

// The text without white space at either end (the runtime's notion of white space, including
// the ideographic space).
std::string_view 去掉两端空白(std::string_view s);
