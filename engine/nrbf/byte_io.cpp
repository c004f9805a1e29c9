// UTF-8 validation and length-prefixed strings (see byte_io.h).
#include "engine/nrbf/byte_io.h"

#include <algorithm>

namespace eng::nrbf {

// Decodes one code point at a time and returns its byte length, with 0 for malformed or empty
// input; validUtf8 steps through text by that length. The reader's string falls back to longString
// for longer prefixes or short input, and the writer calls grow when its buffer is full.
size_t utf8SequenceLength(std::string_view s) {
    if (s.empty()) return 0;
    auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t c = b(0);
    if (c < 0x80) return 1;
    size_t n;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;  // a continuation byte, an overlong lead (C0, C1) or past U+10FFFF (F5..FF)
    }
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    // The bytes E0 80 AF have the right shape but decode to 0x2F, an overlong form.
    if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return n;
}

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        // Runs of ASCII are the common case in type names.
        if (static_cast<uint8_t>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t n = utf8SequenceLength(s.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

bool ByteReader::longString(std::string_view& out) {
    uint32_t len = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b;
        if (!u8(b)) return false;
        if (i == 4 && (b & 0x80)) return fail("string length prefix longer than 5 bytes");
        // The fifth byte supplies bits 28 and up, so just its low three bits fit.
        if (i == 4 && (b & 0xF8)) return fail("string length over 2^31-1");
        // Low groups come first: AC 02 gives 0x2C + (2 << 7) = 300.
        len |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
    }
    if (len > remaining()) return fail("string longer than the remaining data");
    if (!bytes(len, out)) return false;
    if (!asciiOnly(out) && !validUtf8(out)) return fail("string is not valid UTF-8");
    return true;
}

void ByteWriter::grow(size_t n) {
    // A single large write can exceed double the size, hence the outer maximum.
    buf_.resize(std::max(n_ + n, std::max<size_t>(256, buf_.size() * 2)));
}

}  // namespace eng::nrbf
