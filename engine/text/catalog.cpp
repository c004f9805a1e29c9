// Reading .mo files (see catalog.h): a header of 32-bit words in either byte order, then two
// tables of (length, offset) pairs, the source texts and their translations, each NUL-ended;
// the forms of a plural message are NUL-separated.
#include "engine/text/catalog.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace eng {

namespace {

constexpr uint32_t kMagic = 0x950412de;
// The same four bytes in reverse order, which is what word() reads from a file of the other byte
// order.
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr std::uintmax_t kMaxFile = 16u << 20;

// Gives one part more than there are NULs: "Tag\0Tage" becomes "Tag" and "Tage", and an empty text
// becomes one empty part, so the result has at least one element.
std::vector<std::string> split(std::string_view s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = s.find('\0', start);
        out.emplace_back(s.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// The header entry's "Plural-Forms:" line.
std::string_view pluralFormsOf(std::string_view header) {
    constexpr std::string_view key = "Plural-Forms:";
    size_t at = header.find(key);
    if (at == std::string_view::npos) return {};
    std::string_view rest = header.substr(at + key.size());
    // Without a newline find gives npos and the rest of the header is taken. The result is a view
    // into the header and keeps the space after the colon.
    return rest.substr(0, rest.find('\n'));
}

}  // namespace

std::optional<Catalog> Catalog::fromBytes(std::string_view bytes, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Catalog> {
        if (error) *error = why;
        return std::nullopt;
    };
    bool swapped = false;
    // Reads `swapped` by reference: the magic number is read as little-endian, and the words after
    // it in the order it revealed.
    auto word = [&](size_t at, uint32_t& out) {
        // Comparing by subtraction avoids an overflow of at + 4; the first test keeps the
        // subtraction itself from wrapping.
        if (at > bytes.size() || bytes.size() - at < 4) return false;
        auto b = [&](size_t i) {
            // Without the step through unsigned char, a byte such as 0x95 could be negative and
            // spread ones over the upper bits.
            return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i]));
        };
        // The bytes 00 00 00 05 give 5 when swapped and 0x05000000 when not.
        out = swapped ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3))
                      : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
        return true;
    };
    uint32_t magic = 0;
    if (!word(0, magic)) return fail("too short for a message catalogue");
    if (magic == kMagicSwapped) {
        swapped = true;
    } else if (magic != kMagic) {
        return fail("not a message catalogue (.mo file)");
    }
    uint32_t revision = 0, count = 0, sources = 0, translations = 0;
    if (!word(4, revision) || !word(8, count) || !word(12, sources) || !word(16, translations))
        return fail("truncated header");
    // The upper 16 bits are the major revision, 0 or 1 here: 0x00010002 passes and 0x00020000 is
    // refused.
    if ((revision >> 16) > 1) return fail("unknown catalogue revision");
    // A string of the table at `table`, entry i; false when it lies outside the file.
    auto string = [&](uint32_t table, uint32_t i, std::string_view& out) {
        uint32_t length = 0, offset = 0;
        // Widened before the multiplication, so that with a 64-bit size_t a large table offset or
        // index cannot wrap round to a place inside the file.
        size_t at = static_cast<size_t>(table) + static_cast<size_t>(i) * 8;
        if (!word(at, length) || !word(at + 4, offset)) return false;
        // In a file of 100 bytes, a text at offset 90 may have 9 bytes, as the NUL needs the
        // tenth.
        if (offset > bytes.size() || bytes.size() - offset <= length) return false;  // + NUL
        out = bytes.substr(offset, length);
        return true;
    };
    // Each entry takes 8 bytes in a table, so 800 bytes allow at most 100 entries; this bounds the
    // loop before it starts.
    if (count > bytes.size() / 8) return fail("more entries than the file can hold");
    Catalog c;
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view source, translation;
        if (!string(sources, i, source) || !string(translations, i, translation))
            return fail("an entry lies outside the file");
        // The entry with the empty source is the header. It supplies the plural rule and is not
        // stored, so size() leaves it out.
        if (source.empty()) {
            std::string_view forms = pluralFormsOf(translation);
            if (!forms.empty()) c.plural_.parse(forms);
            continue;
        }
        // The key is the singular source text; the plural source follows it after a NUL.
        std::string key(source.substr(0, source.find('\0')));
        // The forms are copied, so the catalogue does not depend on `bytes` after the return. If a
        // source occurs twice, the later entry replaces the earlier.
        c.entries_[std::move(key)] = split(translation);
    }
    return c;
}

std::optional<Catalog> Catalog::load(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (error) *error = "not a regular file";
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(file, ec);
    // ec is tested first because a failed file_size gives the largest value, which would otherwise
    // be reported as a file that is too large.
    if (ec || size > kMaxFile) {
        if (error) *error = ec ? ec.message() : "larger than 16 MiB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that cannot be opened is caught here. An empty one sets the fail state of `bytes` and
    // not of `in`, so fromBytes refuses it as too short.
    if (!in && !in.eof()) {
        if (error) *error = "cannot be read";
        return std::nullopt;
    }
    return fromBytes(bytes.str(), error);
}

const std::string* Catalog::find(std::string_view source) const {
    auto it = entries_.find(std::string(source));
    // An empty translation counts as none. The pointer returned otherwise refers to the stored
    // text and is valid only as long as that entry.
    if (it == entries_.end() || it->second.empty() || it->second[0].empty()) return nullptr;
    return &it->second[0];
}

const std::string* Catalog::findPlural(std::string_view source, unsigned long n) const {
    auto it = entries_.find(std::string(source));
    if (it == entries_.end()) return nullptr;
    size_t f = static_cast<size_t>(plural_.form(n));
    // The rule may ask for a form the entry lacks: index 2 with two stored forms gives null
    // instead of a read past the end.
    if (f >= it->second.size() || it->second[f].empty()) return nullptr;
    return &it->second[f];
}

}  // namespace eng
