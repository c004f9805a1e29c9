// Lookups in the current catalogue (see translator.h).
#include "engine/text/translator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/text/language.h"

namespace eng {

// Picks the catalogue for the wanted languages and answers text lookups from it, with the source
// text as the fallback. choose searches the languages in order and installs the first catalogue
// that loads through use; after a failure it drops the languages up to that one and searches
// again. tr and trn then read the catalogue that use has set.
Translator Translator::choose(const std::vector<std::filesystem::path>& roots,
                              std::string_view domain, const std::vector<std::string>& languages,
                              Log* log) {
    Translator out;
    std::vector<std::string> left = languages;
    while (!left.empty()) {
        std::string language;
        auto file = findCatalog(roots, domain, left, &language);
        if (!file) break;
        std::string why;
        if (auto catalog = Catalog::load(*file, &why)) {
            out.use(std::make_shared<const Catalog>(std::move(*catalog)), language);
            break;
        }
        if (log)
            log->error("the message catalogue " + file->string() + " cannot be used (" + why + ")");
        // Go on with the languages after the one whose catalogue failed.
        auto it = std::find_if(left.begin(), left.end(), [&](const std::string& l) {
            // The reported language may be a shortened name, so it is compared with each locale's
            // candidates: a broken "en" catalogue can belong to the entry "en_US".
            auto c = localeCandidates(l);
            return std::find(c.begin(), c.end(), language) != c.end();
        });
        // At least one entry goes in each round, and all of them when none matches, so the loop
        // ends.
        left.erase(left.begin(), it == left.end() ? left.end() : it + 1);
    }
    return out;
}

void Translator::use(std::shared_ptr<const Catalog> catalog, std::string language) {
    catalog_ = std::move(catalog);
    language_ = catalog_ ? std::move(language) : std::string();
}

std::string Translator::tr(std::string_view source) const {
    // A gettext catalogue keeps its header under the empty message, so an empty source is returned
    // as it is.
    if (catalog_ && !source.empty())
        if (const std::string* t = catalog_->find(source)) return *t;
    return std::string(source);
}

std::string Translator::trn(std::string_view one, std::string_view many, unsigned long n) const {
    if (catalog_)
        if (const std::string* t = catalog_->findPlural(one, n)) return *t;
    return std::string(n == 1 ? one : many);
}

}  // namespace eng
