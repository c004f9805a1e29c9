// The plural rule of a message catalogue: the C expression of its "Plural-Forms" header (in n),
// choosing which of a message's plural forms a count takes.
#pragma once

#include <memory>
#include <string_view>

namespace eng {

class PluralRule {
  public:
    PluralRule();  // English-like: form 0 for 1, form 1 otherwise
    ~PluralRule();
    PluralRule(PluralRule&&) noexcept;
    PluralRule& operator=(PluralRule&&) noexcept;

    // Reads "nplurals=N; plural=EXPR;" (the header's value); false when it does not parse, and
    // the rule stays as it was.
    bool parse(std::string_view header);
    int count() const { return count_; }
    // The form for n: always within 0 .. count()-1.
    int form(unsigned long n) const;

    struct Node;

  private:
    std::unique_ptr<Node> root_;
    int count_ = 2;
};

}  // namespace eng
