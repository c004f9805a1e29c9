// The language the texts are shown in: a catalogue (or none, for the source texts) and the
// lookups the app's texts go through. A text the catalogue lacks is shown as its source text.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/catalog.h"

namespace eng {

class Log;

class Translator {
  public:
    // The first of `languages` (locale names, most wanted first) that has a readable catalogue
    // of `domain` under the roots (see language.h), else the source texts. A catalogue that
    // cannot be read is logged (when there is a log) and passed over.
    static Translator choose(const std::vector<std::filesystem::path>& roots,
                             std::string_view domain, const std::vector<std::string>& languages,
                             Log* log = nullptr);

    // `language` names the catalogue ("en"); null catalogue and "" for the source texts.
    void use(std::shared_ptr<const Catalog> catalog, std::string language);
    const std::string& language() const { return language_; }
    bool translating() const { return catalog_ != nullptr; }

    std::string tr(std::string_view source) const;
    // The text for a count: the catalogue's form for n, else `one` for 1 and `many` otherwise.
    std::string trn(std::string_view one, std::string_view many, unsigned long n) const;

  private:
    std::shared_ptr<const Catalog> catalog_;
    std::string language_;
};

}  // namespace eng
