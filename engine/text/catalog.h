// A message catalogue read from a GNU gettext .mo file: the translation of a source text, and
// of a text with a count by the catalogue's own plural rule. Safe on damaged files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/plural_rule.h"

namespace eng {

class Catalog {
  public:
    // The catalogue in a .mo file's bytes; nothing, with `error` said, when they are not one.
    static std::optional<Catalog> fromBytes(std::string_view bytes, std::string* error = nullptr);
    // The same from a file (at most 16 MiB).
    static std::optional<Catalog> load(const std::filesystem::path& file,
                                       std::string* error = nullptr);

    // The translation of `source`; null when the catalogue has none.
    const std::string* find(std::string_view source) const;
    // The translation of a text with a count (`source` is the singular source text); null when
    // the catalogue has none.
    const std::string* findPlural(std::string_view source, unsigned long n) const;
    size_t size() const { return entries_.size(); }
    const PluralRule& pluralRule() const { return plural_; }

  private:
    std::unordered_map<std::string, std::vector<std::string>> entries_;  // source -> forms
    PluralRule plural_;
};

}  // namespace eng
