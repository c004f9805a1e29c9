// Message catalogues: plural rules, .mo files in both byte orders and damaged ones, the
// languages the environment asks for, and an engine switching language (template texts follow
// at once, texts set by code stay, a locale without a catalogue keeps the source texts).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/text/catalog.h"
#include "engine/text/language.h"
#include "engine/text/plural_rule.h"
#include "engine/ui/text.h"
#include "services/语言.h"
#include "support/engine_fixture.h"

namespace {

// One message as moFile writes it. A plural message keeps its forms in one string with a NUL
// between them, so both fields must be std::string built with an explicit length where a NUL is
// inside. An empty source marks the header entry.
struct MoEntry {
    std::string source;  // "one\0many" for a plural message
    std::string translation;
};

// A .mo file of the entries (sorted by source, as msgfmt writes them), in either byte order.
std::string moFile(std::vector<MoEntry> entries, bool bigEndian = false) {
    // std::string compares bytes as unsigned values, so the empty source of the header entry comes
    // first and UTF-8 sources follow in byte order. The tables below are filled in this order.
    std::sort(entries.begin(), entries.end(),
              [](const MoEntry& a, const MoEntry& b) { return a.source < b.source; });
    std::string out;
    // Writes 32 bits byte by byte, so the result does not depend on the machine's own order.
    // Little-endian shifts go 0, 8, 16, 24 and big-endian ones 24, 16, 8, 0; the magic number
    // becomes de 12 04 95 or 95 04 12 de, which is how a reader tells the two apart.
    auto word = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            int shift = bigEndian ? 24 - 8 * i : 8 * i;
            out.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    };
    const auto n = static_cast<uint32_t>(entries.size());
    // Seven header words take 28 bytes, then each table has 8 bytes per entry, a length and an
    // offset. With two entries the sources table is at 28, the translations table at 44 and the
    // strings begin at 60.
    const uint32_t sources = 28, translations = sources + 8 * n;
    uint32_t strings = translations + 8 * n;
    word(0x950412de);
    word(0);
    word(n);
    word(sources);
    word(translations);
    word(0);
    word(0);
    // The strings collect apart from the output because the tables that point at them come first
    // in the file and need every offset already worked out.
    std::string data;
    std::vector<std::pair<uint32_t, uint32_t>> s, t;
    for (auto& e : entries) {
        // The offset is taken before the string is appended, and the length leaves out the closing
        // NUL but counts one between plural forms. For the sources "" and "确定" this gives length 0
        // at 60 and length 6 at 61, so the first translation starts at 68.
        s.push_back(
            {static_cast<uint32_t>(e.source.size()), strings + static_cast<uint32_t>(data.size())});
        // Adding the character '\0' really appends a byte; adding the literal "\0" would append
        // nothing and shift every later offset.
        data += e.source + '\0';
    }
    for (auto& e : entries) {
        t.push_back({static_cast<uint32_t>(e.translation.size()),
                     strings + static_cast<uint32_t>(data.size())});
        data += e.translation + '\0';
    }
    for (auto& p : s) {
        word(p.first);
        word(p.second);
    }
    for (auto& p : t) {
        word(p.first);
        word(p.second);
    }
    return out + data;
}

// The translation of the empty source carries the catalogue's metadata, and the plural rule is
// read from it: form 0 for a count of 1, form 1 for all others.
const std::string kHeader =
    "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n";

TEST(PluralRule, ChoosesTheFormOfEachCount) {
    struct Case {
        const char* header;
        std::map<unsigned long, int> forms;
    } cases[] = {
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {11, 1}}},
        {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},  // French
        {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {7, 0}}},        // Chinese
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
         "n%100>=20) ? 1 : 2);",  // Russian
         {{1, 0}, {21, 0}, {11, 2}, {2, 1}, {4, 1}, {12, 2}, {5, 2}, {22, 1}, {111, 2}}},
        {"nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
         "n%100>=11 ? 4 : 5;",  // Arabic
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {10, 3}, {11, 4}, {99, 4}, {100, 5}, {102, 5}}},
        {"nplurals=2; plural=!(n == 1);", {{1, 0}, {3, 1}}},
    };
    // The teens are what tell the Russian cases apart: 22 ends in 2 and 22 % 100 is at least 20,
    // so it takes form 1, while 12 fails both range checks and takes form 2. Likewise 111 ends in
    // 1 but 111 % 100 is 11, so it is not form 0.
    for (const Case& c : cases) {
        eng::PluralRule rule;
        ASSERT_TRUE(rule.parse(c.header)) << c.header;
        for (auto [n, form] : c.forms)
            EXPECT_EQ(rule.form(n), form) << c.header << " n=" << n;
    }
}

TEST(PluralRule, ARuleThatDoesNotParseLeavesTheOneBefore) {
    for (const char* bad : {"nplurals=2; plural=(n != 1;", "nplurals=2; plural=n ? 1;",
                            "nplurals=0; plural=0;", "nplurals=x; plural=0;", "plural=n;",
                            "nplurals=2; plural=n $ 2;", "nplurals=2; plural=;"}) {
        // A fresh rule for each bad header, so the rule that must survive is the default one,
        // which already separates 1 from other counts.
        eng::PluralRule rule;
        EXPECT_FALSE(rule.parse(bad)) << bad;
        EXPECT_EQ(rule.form(1), 0) << bad;
        EXPECT_EQ(rule.form(5), 1) << bad;
    }
    // A form past the count (a translator's slip) is taken as form 0, never out of range.
    eng::PluralRule rule;
    // The expression yields 7 for a count of 7, but only forms 0 and 1 exist.
    ASSERT_TRUE(rule.parse("nplurals=2; plural=n;"));
    EXPECT_EQ(rule.form(7), 0);
    // Division by zero has a value.
    ASSERT_TRUE(rule.parse("nplurals=2; plural=n/0 + n%0;"));
    EXPECT_EQ(rule.form(3), 0);
}

TEST(Catalog, ReadsTranslationsAndPluralsInBothByteOrders) {
    for (bool big : {false, true}) {
        // The explicit lengths keep the text after the embedded NUL: 11 + 1 + 11 bytes for the
        // source and 7 + 1 + 8 for the translation. Too small a number would cut the second form
        // short.
        std::string bytes =
            moFile({{"", kHeader},
                    {"确定", "OK"},
                    {std::string("共 {0} 次\0共 {0} 次", 23), std::string("{0} run\0{0} runs", 16)},
                    {"空", ""}},
                   big);
        std::string why;
        auto c = eng::Catalog::fromBytes(bytes, &why);
        ASSERT_TRUE(c) << why;
        ASSERT_NE(c->find("确定"), nullptr);
        EXPECT_EQ(*c->find("确定"), "OK");
        EXPECT_EQ(c->find("返回"), nullptr);
        EXPECT_EQ(c->find("空"), nullptr) << "an empty translation is no translation";
        // A plural message is looked up by its first form alone, and the header's rule picks the
        // translation: count 1 gives form 0, counts 0 and 12 give form 1.
        ASSERT_NE(c->findPlural("共 {0} 次", 1), nullptr);
        EXPECT_EQ(*c->findPlural("共 {0} 次", 1), "{0} run");
        EXPECT_EQ(*c->findPlural("共 {0} 次", 0), "{0} runs");
        EXPECT_EQ(*c->findPlural("共 {0} 次", 12), "{0} runs");
    }
}

TEST(Catalog, DamagedFilesAreRefusedWithAReason) {
    std::string good = moFile({{"", kHeader}, {"确定", "OK"}});
    std::string wrongMagic = good;
    // The damage below is made by byte position, which relies on moFile's default little-endian
    // layout.
    wrongMagic[0] = 'x';
    std::string pastTheEnd = good;
    // Byte 8 is the low byte of the entry count, so 2 becomes 127 and the sources table alone
    // would need 28 + 8 * 127 = 1044 bytes, more than the file has.
    pastTheEnd[8] = '\x7f';  // more entries than there are
    std::string offsetOut = good;
    // 28 is the start of the sources table, 8 skips its first entry, 4 skips the second entry's
    // length and 3 reaches the high byte of its offset.
    offsetOut[28 + 8 + 4 + 3] = '\x7f';  // the second source's offset far outside
    // The two cuts fail at different points: 20 bytes end inside the 28-byte header, while
    // dropping the last 4 leaves the tables whole but takes away "OK", which the last entry still
    // points at.
    for (const std::string& bytes :
         {std::string(), std::string("\xde\x12\x04", 3), wrongMagic, good.substr(0, 20),
          good.substr(0, good.size() - 4), pastTheEnd, offsetOut}) {
        std::string why;
        EXPECT_FALSE(eng::Catalog::fromBytes(bytes, &why)) << bytes.size() << " bytes";
        EXPECT_FALSE(why.empty());
    }
}

// Reads the built catalogue from the test assets, so it fails if that file is absent or the entry
// for this text changes.
TEST(Catalog, TheBuiltEnglishCatalogueTranslatesTheGame) {
    std::string why;
    auto c = eng::Catalog::load(
        std::filesystem::path(TINGLI_TEST_ASSETS) / "locale/en/LC_MESSAGES/tingli.mo", &why);
    ASSERT_TRUE(c) << why;
    ASSERT_NE(c->find("闯关模式"), nullptr);
    EXPECT_EQ(*c->find("闯关模式"), "Challenge");
    EXPECT_EQ(c->pluralRule().count(), 2);
}

// LC_ALL wins over LC_MESSAGES, and that over LANG. A LANGUAGE list then replaces the result
// unless the locale is C or POSIX, and its empty items are dropped, so "fr:en::" gives two
// languages.
TEST(Language, FromTheEnvironmentInGettextsOrder) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        std::vector<std::string> languages;
    } cases[] = {
        {{}, {}},
        {{{"LANG", "C"}}, {}},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, {}},  // LANGUAGE is not read in the C locale
        {{{"LANG", "POSIX"}}, {}},
        {{{"LANG", "en_US.UTF-8"}}, {"en_US.UTF-8"}},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, {"en_GB.UTF-8"}},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB"}, {"LC_ALL", "fr_FR"}}, {"fr_FR"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:en::"}}, {"fr", "en"}},
        {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, {"en_US.UTF-8"}},  // empty counts as unset
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ""}}, {"en_US.UTF-8"}},
    };
    for (const Case& c : cases) {
        // Stands in for getenv: null means unset, which differs from a variable set to an empty
        // string. The pointers stay valid because they point into the case's own map.
        auto got = eng::languagesFromEnvironment([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        std::string shown;
        for (auto& [k, v] : c.env)
            shown += k + "=" + v + " ";
        EXPECT_EQ(got, c.languages) << shown;
    }
}

// Candidates run from the most specific to the least, without the codeset. A modifier such as
// @latin outranks the territory, so "sr_RS@latin" comes first and plain "sr" last. The parentheses
// around V{...} keep its commas from splitting the macro's arguments.
TEST(Language, LocaleNamesGiveTheirCatalogueFolders) {
    using V = std::vector<std::string>;
    EXPECT_EQ(eng::localeCandidates("en_US.UTF-8"), (V{"en_US", "en"}));
    EXPECT_EQ(eng::localeCandidates("en"), (V{"en"}));
    EXPECT_EQ(eng::localeCandidates("sr_RS.UTF-8@latin"),
              (V{"sr_RS@latin", "sr_RS", "sr@latin", "sr"}));
    EXPECT_EQ(eng::localeCandidates("../../etc"), (V{})) << "a name is never a path";
    EXPECT_EQ(eng::localeCandidates(""), (V{}));
}

class EngineLanguage : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        asset("UI/测试/面板.json", R"({"name": "面板", "components": [{"type": "Canvas"}],
            "children": [{"name": "标题", "components": [{"type": "Text", "text": "闯关模式"}]},
                         {"name": "说明", "components": [{"type": "Text", "text": "返回"}]}]})");
    }
    // The name must be a child in the template above, since the result of findChild is used
    // without a check.
    eng::Text* text(eng::GameObject* root, const char* name) {
        return root->findChild(name)->getComponent<eng::Text>();
    }
};

TEST_F(EngineLanguage, TemplateTextsFollowTheLanguageAtOnceCodeTextsStay) {
    auto* a = e().assets().instantiate("UI/测试/面板", world());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(text(a, "标题")->text, "闯关模式");
    // Assigning the field is all it takes to make this a code text. The catalogue does translate
    // the original 返回, as the second panel shows with "Back", so the text staying put later is not
    // for want of a translation.
    text(a, "说明")->text = "第3关";  // set by code

    EXPECT_EQ(e().useLanguage({"en_US.UTF-8"}, "tingli"), "en");
    EXPECT_EQ(text(a, "标题")->text, "Challenge");
    EXPECT_EQ(text(a, "说明")->text, "第3关");
    auto* b = e().assets().instantiate("UI/测试/面板", world());
    EXPECT_EQ(text(b, "标题")->text, "Challenge");
    EXPECT_EQ(text(b, "说明")->text, "Back");

    // The empty result means no catalogue is in use. The second panel was created while English
    // was active, yet it returns to Chinese too, so its source text must outlive the translation.
    EXPECT_EQ(e().useLanguage({"zh_CN.UTF-8"}, "tingli"), "") << "Chinese is the source";
    EXPECT_EQ(text(a, "标题")->text, "闯关模式");
    EXPECT_EQ(text(b, "说明")->text, "返回");
}

TEST_F(EngineLanguage, ALocaleWithoutACatalogueKeepsTheSourceTexts) {
    // The return value names the catalogue folder chosen, not the locale asked for: en_GB below
    // ends at "en".
    EXPECT_EQ(e().useLanguage({"fr_FR.UTF-8"}, "tingli"), "");
    EXPECT_EQ(e().translator().tr("闯关模式"), "闯关模式");
    // The next language asked for is taken when the first has none.
    EXPECT_EQ(e().useLanguage({"fr_FR.UTF-8", "en_GB.UTF-8"}, "tingli"), "en");
}

TEST_F(EngineLanguage, ADamagedCatalogueIsLoggedAndPassedOver) {
    // These bytes do not start with the magic number, so the file is found for de_DE by way of its
    // "de" candidate and then refused, and the search moves on to "en".
    asset("locale/de/LC_MESSAGES/tingli.mo", "not a catalogue");
    EXPECT_EQ(e().useLanguage({"de_DE.UTF-8", "en"}, "tingli"), "en");
    EXPECT_EQ(logCount("locale/de/LC_MESSAGES/tingli.mo cannot be used"), 1) << logText();
    auto langs = eng::catalogLanguages(e().assets().roots(), "tingli");
    EXPECT_NE(std::find(langs.begin(), langs.end(), "en"), langs.end());
}

// A catalogue is outside input: a translation whose field asks for a width or precision over
// the limit (or one given by an argument) shows the source text, with a warning, at once; one
// within it formats as written.
TEST_F(EngineLanguage, ATranslationAskingForAHugeFieldShowsTheSourceText) {
    struct Case {
        const char* source;
        const char* translation;
        const char* shown;  // with the argument 3 (2.5 for a precision)
    };
    // Exactly 100 characters, the widest field that is still formatted; the case before it asks
    // for 101 and falls back. The string must outlive the cases, which keep only a pointer into
    // it.
    const std::string hundred = std::string(99, ' ') + "3";
    const Case cases[] = {
        {"甲{0}", "{0:>1000000000} left", "甲3"},
        {"乙{0}", "{0:>101}", "乙3"},
        {"丙{0}", "{0:>100}", hundred.c_str()},
        {"丁{0:.1f}", "{0:.1000000000f}", "丁2.5"},
        {"戊{0}", "{0:*^99999999999999999999999}", "戊3"},
        {"己{0}", "{0:>{0}}", "己3"},
        {"庚{0}", "{0:0>5}", "00003"},
        {"辛{0}", "{{0:>1000000000}} {0}", "{0:>1000000000} 3"},
    };
    // The header entry goes first only for clarity, as moFile sorts the entries anyway.
    std::vector<MoEntry> entries = {{"", kHeader}};
    for (const auto& c : cases)
        entries.push_back({c.source, c.translation});
    asset("locale/de/LC_MESSAGES/tingli.mo", moFile(entries));
    ASSERT_EQ(e().useLanguage({"de_DE.UTF-8"}, "tingli"), "de");
    e().log().setQuiet(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translation);
        // The .1f source needs a floating-point argument, so that case alone is given 2.5.
        const bool precision = std::string(c.source).find(".1f") != std::string::npos;
        EXPECT_EQ(precision ? trf(c.source, 2.5) : trf(c.source, 3), c.shown);
    }
    EXPECT_EQ(logCount("the translation of \"甲{0}\" asks for a field wider than 100"), 1)
        << logText();
    // Only the 己 case takes its width from an argument, so one warning is expected. In the 辛 case
    // the doubled braces are literal text, so its huge number is no field at all and it formats
    // normally.
    EXPECT_EQ(logCount("given by an argument"), 1) << logText();
}

}  // namespace
