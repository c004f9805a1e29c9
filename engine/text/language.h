// Which language the user asks for, read from the environment as gettext reads it, and where a
// language's catalogue lies: <asset root>/locale/<language>/LC_MESSAGES/<domain>.mo.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using GetEnv = std::function<const char*(const char*)>;

// The languages asked for, most wanted first: the list in LANGUAGE (colon-separated) unless the
// locale is C, else the locale from the first of LC_ALL, LC_MESSAGES, LANG that is set and not
// empty. None for the C or POSIX locale or nothing set.
std::vector<std::string> languagesFromEnvironment(const GetEnv& getenv);
std::vector<std::string> languagesFromEnvironment();

// The catalogue folder names a locale name may use, most specific first:
// "en_US.UTF-8@euro" gives "en_US@euro", "en_US", "en@euro", "en".
std::vector<std::string> localeCandidates(std::string_view locale);

// The first catalogue found for the languages, in order, under any of the roots; the language it
// is for is put in `language`.
std::optional<std::filesystem::path> findCatalog(const std::vector<std::filesystem::path>& roots,
                                                 std::string_view domain,
                                                 const std::vector<std::string>& languages,
                                                 std::string* language = nullptr);

// Every language with a catalogue of `domain` under the roots, sorted, each once.
std::vector<std::string> catalogLanguages(const std::vector<std::filesystem::path>& roots,
                                          std::string_view domain);

}  // namespace eng
