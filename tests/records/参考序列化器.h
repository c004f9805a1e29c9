// The reference serializer (mono) as the interop tests drive it: the C# side in interop/ is
// compiled once per build tree and its output cached; tests fail when mono is missing, since
// ./test installs it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace 参考序列化器 {
// The folder holding <case>.bin, <case>.buf and <case>.txt as the reference wrote them, or
// none (with the reason in `为何`) when mono cannot be run.
std::optional<std::filesystem::path> 参考输出(std::string& 为何);
// Runs the reference reader over every <case>.bin in `目录`, leaving <case>.txt beside each.
bool 读取全部(const std::filesystem::path& 目录, std::string& 为何);
// Reads a whole file; empty when it is missing.
std::string 文件内容(const std::filesystem::path& p);
}  // namespace 参考序列化器
