// Object copying through the binary serializer, behind 方法's 序列化, 反序列化 and 深拷贝, for
// the types the save format maps: 玩家, 闯关, std::vector<闯关> and 有序字典<std::string, 闯关>.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/nrbf/types.h"
#include "records/存档格式.h"

template <class T>
concept 可序列化 = requires(const T& t, std::span<const uint8_t> b) {
    { 写成字节(t) } -> std::same_as<std::vector<uint8_t>>;
};

// Bytes the size of the reference's growable memory buffer after the write: the stream, then
// zeros up to its capacity (256 bytes, doubled as needed). The result is not trimmed.
std::vector<uint8_t> 补足容量(std::vector<uint8_t> 流);

template <可序列化 T>
std::vector<uint8_t> 序列化(const T& obj) {
    return 补足容量(写成字节(obj));
}

// Reads one graph from the start of `buff`; bytes after its end (the zeros 序列化 leaves) are
// not read. A stream that does not hold a T gives the reader's error.
template <可序列化 T>
eng::nrbf::Result<T> 反序列化(std::span<const uint8_t> buff);

template <>
inline eng::nrbf::Result<玩家> 反序列化<玩家>(std::span<const uint8_t> b) {
    return 读成玩家(b);
}
template <>
inline eng::nrbf::Result<闯关> 反序列化<闯关>(std::span<const uint8_t> b) {
    return 读成闯关(b);
}
template <>
inline eng::nrbf::Result<std::vector<闯关>> 反序列化<std::vector<闯关>>(
    std::span<const uint8_t> b) {
    return 读成闯关数组(b);
}
template <>
inline eng::nrbf::Result<有序字典<std::string, 闯关>> 反序列化<有序字典<std::string, 闯关>>(
    std::span<const uint8_t> b) {
    return 读成闯关字典(b);
}

// An independent copy made by writing the graph and reading it back.
template <可序列化 T>
eng::nrbf::Result<T> 深拷贝(const T& obj) {
    std::vector<uint8_t> 流 = 写成字节(obj);
    return 反序列化<T>(流);
}
