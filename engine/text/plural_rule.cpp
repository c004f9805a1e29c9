// Parsing and evaluating the plural rule's C expression (see plural_rule.h): n, numbers, ! * / %
// + - < <= > >= == != && || ?: and parentheses, by recursive descent.
#include "engine/text/plural_rule.h"

#include <cctype>
#include <string>

namespace eng {

// Turns the text of a plural expression into a tree of nodes and walks that tree for each count.
// PluralRule::parse cuts the two values out of the header with valueOf, hands the expression to
// Parser, and installs the tree and the count together once both are good. form then evaluates the
// tree with n and keeps the result inside the count. A node owns its operands, and a null node
// pointer is how the parser reports failure, passed up from any depth to whole.
struct PluralRule::Node {
    enum Kind { Number, N, Not, Binary, Choice } kind = Number;
    unsigned long value = 0;
    std::string op;
    std::unique_ptr<Node> a, b, c;

    unsigned long eval(unsigned long n) const {
        switch (kind) {
            case Number:
                return value;
            case N:
                return n;
            case Not:
                return !a->eval(n);
            case Choice:
                return a->eval(n) ? b->eval(n) : c->eval(n);
            case Binary:
                break;
        }
        // b is evaluated only after the && and || tests, which gives the short circuit of C. The
        // arithmetic is unsigned, so 0 - 1 wraps to the largest unsigned long instead of going
        // negative.
        unsigned long x = a->eval(n);
        if (op == "&&") return x && b->eval(n);
        if (op == "||") return x || b->eval(n);
        unsigned long y = b->eval(n);
        if (op == "*") return x * y;
        // A zero divisor gives 0, since dividing by zero is undefined in C++ and n itself may be
        // the divisor.
        if (op == "/") return y ? x / y : 0;
        if (op == "%") return y ? x % y : 0;
        if (op == "+") return x + y;
        if (op == "-") return x - y;
        if (op == "<") return x < y;
        if (op == "<=") return x <= y;
        if (op == ">") return x > y;
        if (op == ">=") return x >= y;
        if (op == "==") return x == y;
        return x != y;  // "!="
    }
};

namespace {

using Node = PluralRule::Node;
using NodePtr = std::unique_ptr<Node>;

class Parser {
  public:
    explicit Parser(std::string_view s) : s_(s) {}

    NodePtr whole() {
        NodePtr e = choice();
        skip();
        // Only a ';' may follow the expression. Leftovers such as the second n in "n n" fail the
        // parse instead of being ignored.
        if (e && pos_ != s_.size() && s_[pos_] != ';') return nullptr;
        return e;
    }

  private:
    // Binary operators by precedence, loosest first.
    static constexpr const char* kLevels[][4] = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
    // Must equal the number of rows in kLevels: at this level binary hands over to unary.
    static constexpr int kLevelCount = 6;

    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }
    // On a mismatch only the spaces are consumed, so callers can try one token after another at
    // the same place.
    bool take(std::string_view t) {
        skip();
        if (s_.substr(pos_, t.size()) != t) return false;
        // "<" must not take the first half of "<=", "!" not that of "!=".
        if (t.size() == 1 && pos_ + 1 < s_.size() && s_[pos_ + 1] == '=' &&
            (t == "<" || t == ">" || t == "!"))
            return false;
        pos_ += t.size();
        return true;
    }

    NodePtr choice() {
        // depth_ counts nested choice and unary calls together, which bounds the recursion from
        // parentheses, '!' and chained "?:". Each parenthesis costs two levels, so 49 can nest.
        // Failing returns leave depth_ raised, which does no harm because a null result ends the
        // whole parse.
        if (++depth_ > 100) return nullptr;
        NodePtr cond = binary(0);
        if (cond && take("?")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Choice;
            n->a = std::move(cond);
            // Both branches are full choices, so ?: groups to the right: "n==1 ? 0 : n==2 ? 1 : 2"
            // tests n==2 only when n==1 is false.
            n->b = choice();
            if (!n->b || !take(":")) return nullptr;
            n->c = choice();
            if (!n->c) return nullptr;
            cond = std::move(n);
        }
        --depth_;
        return cond;
    }

    NodePtr binary(int level) {
        if (level == kLevelCount) return unary();
        NodePtr left = binary(level + 1);
        // Wrapping the tree so far as the left operand makes operators of one level group to the
        // left: "10 - 3 - 2" becomes (10 - 3) - 2 = 5. The right operand comes from the next
        // tighter level, so "1 + 2 * 3" multiplies first.
        while (left) {
            const char* found = nullptr;
            for (const char* op : kLevels[level])
                if (op && take(op)) {
                    found = op;
                    break;
                }
            if (!found) break;
            auto n = std::make_unique<Node>();
            n->kind = Node::Binary;
            n->op = found;
            n->a = std::move(left);
            n->b = binary(level + 1);
            if (!n->b) return nullptr;
            left = std::move(n);
        }
        return left;
    }

    NodePtr unary() {
        if (++depth_ > 100) return nullptr;
        NodePtr out;
        skip();
        if (take("!")) {
            out = std::make_unique<Node>();
            out->kind = Node::Not;
            out->a = unary();
            if (!out->a) return nullptr;
        } else if (take("(")) {
            out = choice();
            if (!out || !take(")")) return nullptr;
        } else if (take("n")) {
            out = std::make_unique<Node>();
            out->kind = Node::N;
        } else if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            out = std::make_unique<Node>();
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                out->value = out->value * 10 + static_cast<unsigned long>(s_[pos_++] - '0');
        }
        --depth_;
        // Still null when no operand starts here, as with an empty expression or a missing right
        // operand.
        return out;
    }

    std::string_view s_;
    size_t pos_ = 0;
    int depth_ = 0;
};

// The text after "key=" up to the next ';' (or the end).
std::string_view valueOf(std::string_view header, std::string_view key) {
    // For "nplurals=2; plural=(n != 1);" and the key "plural", the hit at 1 follows a letter and
    // is rejected, and the one at 12 gives "(n != 1)". The result is a view into the header, so it
    // must not outlive it.
    size_t at = header.find(key);
    // "plural" is also the end of "nplurals": take a whole word.
    while (at != std::string_view::npos && at > 0 &&
           std::isalpha(static_cast<unsigned char>(header[at - 1])))
        at = header.find(key, at + 1);
    if (at == std::string_view::npos) return {};
    size_t start = header.find('=', at + key.size());
    if (start == std::string_view::npos) return {};
    std::string_view rest = header.substr(start + 1);
    return rest.substr(0, rest.find(';'));
}

}  // namespace

PluralRule::PluralRule() {
    parse("nplurals=2; plural=(n != 1);");
}
// The destructor and the moves are defined here because unique_ptr needs the complete Node to
// delete it, and the header only declares that type.
PluralRule::~PluralRule() = default;
PluralRule::PluralRule(PluralRule&&) noexcept = default;
PluralRule& PluralRule::operator=(PluralRule&&) noexcept = default;

bool PluralRule::parse(std::string_view header) {
    std::string_view countText = valueOf(header, "nplurals");
    int count = 0;
    for (char ch : countText) {
        if (std::isspace(static_cast<unsigned char>(ch))) continue;
        // The limit is tested before each digit is added, so count reaches 1009 at most and cannot
        // overflow. A missing value leaves it at 0, which the range check below rejects.
        if (!std::isdigit(static_cast<unsigned char>(ch)) || count > 100) return false;
        count = count * 10 + (ch - '0');
    }
    if (count < 1 || count > 100) return false;
    NodePtr root = Parser(valueOf(header, "plural")).whole();
    if (!root) return false;
    root_ = std::move(root);
    count_ = count;
    return true;
}

int PluralRule::form(unsigned long n) const {
    // root_ is null once the rule has been moved from, and the English test is used then. A result
    // outside the count, such as 3 with three forms, becomes form 0.
    unsigned long f = root_ ? root_->eval(n) : (n != 1);
    return f < static_cast<unsigned long>(count_) ? static_cast<int>(f) : 0;
}

}  // namespace eng
