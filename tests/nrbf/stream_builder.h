// Hand-made MS-NRBF bytes for the reader's tests: each call appends one field of a record, so a
// test spells out exactly the stream it feeds in, malformed ones included.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

class StreamBuilder {
  public:
    std::vector<uint8_t> bytes;

    StreamBuilder& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    StreamBuilder& raw(std::initializer_list<uint8_t> v) {
        bytes.insert(bytes.end(), v);
        return *this;
    }
    StreamBuilder& i32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    StreamBuilder& str(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            bytes.push_back(n ? (b | 0x80) : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    StreamBuilder& header(int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    StreamBuilder& end() { return u8(11); }
    StreamBuilder& library(int32_t id, std::string_view name) { return u8(12).i32(id).str(name); }
    StreamBuilder& string(int32_t id, std::string_view s) { return u8(6).i32(id).str(s); }
    StreamBuilder& ref(int32_t id) { return u8(9).i32(id); }
    StreamBuilder& null() { return u8(10); }
    // A system class with typed members, the member types given as (binary type, extra byte).
    StreamBuilder& systemClass(int32_t id, std::string_view name,
                               std::initializer_list<std::string_view> members) {
        u8(4).i32(id).str(name).i32(static_cast<int32_t>(members.size()));
        for (auto m : members)
            str(m);
        return *this;
    }
};
