// Little-endian reading and writing of the format's scalars, length-prefixed strings (7-bit
// prefix of at most 5 bytes) and strict UTF-8, with every read checked against the input's end.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng::nrbf {

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool validUtf8(std::string_view s);
// Length in bytes of the UTF-8 sequence starting `s`, 0 when it is not one well-formed code point.
size_t utf8SequenceLength(std::string_view s);

// True when every byte of `s` is below 0x80, tested eight bytes at a time.
inline bool asciiOnly(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    uint64_t seen = 0, w;
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&w, p + i, 8);
            seen |= w;
        }
        std::memcpy(&w, p + n - 8, 8);  // the tail, overlapping the last full word
        seen |= w;
    } else {
        for (size_t i = 0; i < n; ++i)
            seen |= static_cast<uint8_t>(p[i]);
    }
    return (seen & 0x8080808080808080ull) == 0;
}

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes)
        : p_(bytes.data()), end_(bytes.data() + bytes.size()), begin_(bytes.data()) {}

    size_t offset() const { return static_cast<size_t>(p_ - begin_); }
    size_t remaining() const { return static_cast<size_t>(end_ - p_); }
    const char* why() const { return why_; }

    bool u8(uint8_t& v) {
        if (p_ == end_) return fail("unexpected end of data");
        v = *p_++;
        return true;
    }
    template <class T>
    bool scalar(T& v) {
        if (remaining() < sizeof(T)) return fail("unexpected end of data");
        std::memcpy(&v, p_, sizeof(T));  // the format is little-endian, as is every target we build
        p_ += sizeof(T);
        return true;
    }
    bool i32(int32_t& v) { return scalar(v); }
    bool bytes(size_t n, std::string_view& out) {
        if (remaining() < n) return fail("unexpected end of data");
        out = std::string_view(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return true;
    }
    // A 7-bit encoded length (at most 5 bytes, at most INT32_MAX) followed by that many bytes of
    // strict UTF-8.
    bool string(std::string_view& out) {
        // The common case: a one-byte length and ASCII text.
        if (p_ != end_ && *p_ < 0x80 && *p_ < remaining()) {
            out = std::string_view(reinterpret_cast<const char*>(p_ + 1), *p_);
            p_ += 1 + out.size();
            if (!asciiOnly(out) && !validUtf8(out)) return fail("string is not valid UTF-8");
            return true;
        }
        return longString(out);
    }
    bool fail(const char* why) {
        why_ = why;
        return false;
    }

  private:
    bool longString(std::string_view& out);

    const uint8_t* p_;
    const uint8_t* end_;
    const uint8_t* begin_;
    const char* why_ = "";
};

// Output into one buffer that grows by doubling: each write makes room once, then copies.
class ByteWriter {
  public:
    // Room for `n` more bytes, so that the next writes of that many need not grow the buffer.
    void reserve(size_t n) {
        if (buf_.size() - n_ < n) grow(n);
    }
    void u8(uint8_t v) {
        reserve(1);
        buf_[n_++] = v;
    }
    template <class T>
    void scalar(T v) {
        reserve(sizeof(T));
        std::memcpy(buf_.data() + n_, &v, sizeof(T));  // little-endian, as on every target we build
        n_ += sizeof(T);
    }
    void i32(int32_t v) { scalar(v); }
    void raw(const void* p, size_t n) {
        reserve(n);
        if (n) std::memcpy(buf_.data() + n_, p, n);
        n_ += n;
    }
    void raw(std::string_view s) { raw(s.data(), s.size()); }
    // A 7-bit encoded length, then the bytes.
    void string(std::string_view s) {
        reserve(5 + s.size());
        auto n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            buf_[n_++] = static_cast<uint8_t>(n | 0x80);
            n >>= 7;
        }
        buf_[n_++] = static_cast<uint8_t>(n);
        if (!s.empty()) std::memcpy(buf_.data() + n_, s.data(), s.size());
        n_ += s.size();
    }
    // The bytes written; the writer is empty afterwards.
    std::vector<uint8_t> take() {
        buf_.resize(n_);
        n_ = 0;
        return std::move(buf_);
    }

  private:
    void grow(size_t n);  // out of line, to keep the writes small enough to inline

    std::vector<uint8_t> buf_;  // written up to n_; beyond it, room
    size_t n_ = 0;
};

}  // namespace eng::nrbf
