// The user's languages and the catalogue files (see language.h).
#include "engine/text/language.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace eng {

namespace {

bool isCLocale(std::string_view l) {
    // The prefix test takes in names such as C.UTF-8; an empty name means that no locale is set.
    return l.empty() || l == "C" || l == "POSIX" || l.substr(0, 2) == "C.";
}

// A name that can only be a folder name: no path parts.
bool safeName(std::string_view s) {
    // Names from the environment become path components in findCatalog, so a value such as ../x
    // must not lead out of the locale folder.
    if (s.empty() || s == "." || s == "..") return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return c != '/' && c != '\\' && c != '\0'; });
}

}  // namespace

std::vector<std::string> languagesFromEnvironment(const GetEnv& getenv) {
    auto value = [&](const char* name) -> std::string_view {
        const char* v = getenv(name);
        return v ? std::string_view(v) : std::string_view();
    };
    std::string_view locale;
    // The first variable that is not empty decides, so LC_ALL overrides the other two.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (!value(name).empty()) {
            locale = value(name);
            break;
        }
    // Returning before LANGUAGE is read means that the list has no effect in the C locale.
    if (isCLocale(locale)) return {};
    std::vector<std::string> out;
    std::string_view list = value("LANGUAGE");
    while (!list.empty()) {
        size_t colon = list.find(':');
        std::string_view one = list.substr(0, colon);
        // Empty items are skipped: de::en gives de and en.
        if (!one.empty()) out.emplace_back(one);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    // The locale goes in whole, as in de_AT.UTF-8; localeCandidates takes it apart later.
    if (out.empty()) out.emplace_back(locale);
    return out;
}

std::vector<std::string> languagesFromEnvironment() {
    return languagesFromEnvironment([](const char* name) { return std::getenv(name); });
}

// Goes from the most specific name to the least: sr_RS.UTF-8@latin gives sr_RS@latin, sr_RS,
// sr@latin, sr.
std::vector<std::string> localeCandidates(std::string_view locale) {
    std::string_view modifier;
    if (size_t at = locale.find('@'); at != std::string_view::npos) {
        // The modifier keeps its @, so that add can simply append it. It is cut off before the
        // codeset, which stands in front of it.
        modifier = locale.substr(at);
        locale = locale.substr(0, at);
    }
    locale = locale.substr(0, locale.find('.'));  // the codeset does not name a catalogue
    std::string_view language = locale.substr(0, locale.find('_'));
    std::vector<std::string> out;
    auto add = [&](std::string_view base, std::string_view mod) {
        std::string s = std::string(base) + std::string(mod);
        // Without a territory both bases are equal, so de would be listed twice but for the search
        // in `out`.
        if (safeName(s) && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    };
    if (!modifier.empty()) add(locale, modifier);
    add(locale, "");
    if (!modifier.empty()) add(language, modifier);
    add(language, "");
    return out;
}

std::optional<std::filesystem::path> findCatalog(const std::vector<std::filesystem::path>& roots,
                                                 std::string_view domain,
                                                 const std::vector<std::string>& languages,
                                                 std::string* language) {
    std::error_code ec;
    // Languages form the outer loop: the user's first language in the last root wins over the
    // second language in the first root.
    for (const std::string& wanted : languages)
        for (const std::string& candidate : localeCandidates(wanted))
            for (const auto& root : roots) {
                auto file =
                    root / "locale" / candidate / "LC_MESSAGES" / (std::string(domain) + ".mo");
                // With ec passed, a path that is missing or cannot be examined is a plain miss and
                // throws nothing.
                if (std::filesystem::is_regular_file(file, ec)) {
                    // This is the folder name that matched, so a request for de_AT may report de.
                    if (language) *language = candidate;
                    return file;
                }
            }
    return std::nullopt;
}

std::vector<std::string> catalogLanguages(const std::vector<std::filesystem::path>& roots,
                                          std::string_view domain) {
    // The set merges a language found under several roots and puts the result in sorted order.
    std::set<std::string> found;
    std::error_code ec;
    for (const auto& root : roots) {
        // A root without a locale folder sets ec, which skips the loop for that root; the next
        // construction sets ec anew.
        std::filesystem::directory_iterator it(root / "locale", ec), end;
        // increment sets ec again before the condition is tested, so a folder without the
        // catalogue, which may leave an error in ec, does not end the listing.
        for (; !ec && it != end; it.increment(ec)) {
            auto name = it->path().filename().string();
            auto file = it->path() / "LC_MESSAGES" / (std::string(domain) + ".mo");
            if (safeName(name) && std::filesystem::is_regular_file(file, ec)) found.insert(name);
        }
    }
    return {found.begin(), found.end()};
}

}  // namespace eng
