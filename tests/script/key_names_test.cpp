// Key names as scripts give them: SDL's spellings, compared without case, each naming one key.
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/key_names.h"

namespace {

// Bit 30 marks a code made from an SDL scancode instead of a character, so Up is 1073741824 + 82 =
// 1073741906 and cannot collide with 'R', which is 82.
constexpr eng::KeyCode kScancode = 1 << 30;

TEST(KeyNames, NamesGiveTheKeysCodes) {
    struct Case {
        const char* name;
        eng::KeyCode code;
    };
    const Case cases[] = {
        {"Return", '\r'},
        {"return", '\r'},
        {"RETURN", '\r'},
        {"Space", ' '},
        {"Escape", 27},
        {"Z", 'z'},
        {"z", 'z'},
        {"2", '2'},
        {"Up", kScancode | 82},
        {"F1", kScancode | 58},
        {"F11", kScancode | 68},
        {"F24", kScancode | 115},
        {"Keypad Enter", kScancode | 88},
        {"keypad enter", kScancode | 88},
        {"Keypad 0", kScancode | 98},
        {"Left Alt", kScancode | 226},
        {"Delete", 127},
        {"/", '/'},
        {"\\", '\\'},
    };
    for (const auto& c : cases) {
        auto code = eng::keyFromName(c.name);
        // Ends the test on an unknown name, because the next line dereferences the result.
        ASSERT_TRUE(code) << c.name;
        EXPECT_EQ(*code, c.code) << c.name;
    }
}

TEST(KeyNames, UnknownNamesGiveNothing) {
    // Only case is forgiven: outer or doubled spaces are not trimmed, and "Enter" is no alias for
    // "Return".
    for (const char* name : {"", "Nope", "Keypad", "KeypadEnter", " Return", "Return ", "F25",
                             "Enter", "!", "ä", "Keypad  Enter"})
        EXPECT_FALSE(eng::keyFromName(name)) << "\"" << name << "\"";
}

TEST(KeyNames, EachNameAndEachKeyOnce) {
    std::set<std::string> names;
    std::set<eng::KeyCode> codes;
    for (const auto& k : eng::keyNames()) {
        std::string lower(k.name);
        // Lookup ignores case, so names differing only in case must count as duplicates.
        for (auto& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(names.insert(lower).second) << k.name;
        EXPECT_TRUE(codes.insert(k.code).second) << k.name << " shares its code";
        // An empty result also compares unequal, so a listed name that lookup misses fails here.
        EXPECT_EQ(eng::keyFromName(k.name), k.code) << k.name;
    }
    // Without this floor, an empty table would pass the loop unchecked.
    EXPECT_GE(names.size(), 100u);
}

}  // namespace
