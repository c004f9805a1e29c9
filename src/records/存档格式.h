// The player record as an MS-NRBF stream: the object graph the reference serializer makes of
// 玩家 and 闯关 (its generic dictionaries with "Version", "Comparer", "HashSize",
// "KeyValuePairs"), and a lenient reading of any stream that holds such a graph.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/nrbf/types.h"
#include "records/玩家.h"

// The library the stream names for the app's classes.
inline constexpr std::string_view 应用库名 =
    "tingli, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::vector<uint8_t> 写成字节(const 玩家& 记录);
std::vector<uint8_t> 写成字节(const 闯关& 记录);
std::vector<uint8_t> 写成字节(const std::vector<闯关>& 记录们);
std::vector<uint8_t> 写成字节(const 有序字典<std::string, 闯关>& 记录们);

// Readers for each of the above. They accept any library name for the app's classes, strings
// written inline or by reference, arrays in any record kind and any comparer; they reject a
// stream whose root is not the expected record.
eng::nrbf::Result<玩家> 读成玩家(std::span<const uint8_t> 字节);
// A save file's bytes: one player record and nothing after it (what the game and its tool write).
eng::nrbf::Result<玩家> 读存档文件(std::span<const uint8_t> 字节);
eng::nrbf::Result<闯关> 读成闯关(std::span<const uint8_t> 字节);
eng::nrbf::Result<std::vector<闯关>> 读成闯关数组(std::span<const uint8_t> 字节);
eng::nrbf::Result<有序字典<std::string, 闯关>> 读成闯关字典(std::span<const uint8_t> 字节);
