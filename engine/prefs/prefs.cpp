// Preferences store (see prefs.h). File form:
// {"ints": {key: n}, "floats": {key: x}, "strings": {key: "text"}}.
#include "engine/prefs/prefs.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/regular_file.h"

namespace eng {

namespace {

// An int from a JSON number: whole numbers (also written as 1e20 or 1280.0) are clamped to the
// int range; anything else has no int value.
std::optional<int> intFrom(const nlohmann::json& x) {
    if (x.is_number_unsigned())
        return static_cast<int>(std::min<uint64_t>(x.get<uint64_t>(), INT_MAX));
    if (x.is_number_integer())
        return static_cast<int>(std::clamp<int64_t>(x.get<int64_t>(), INT_MIN, INT_MAX));
    if (x.is_number_float()) {
        double d = x.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
        return static_cast<int>(std::clamp<double>(d, INT_MIN, INT_MAX));
    }
    return std::nullopt;
}

// A float from a JSON number: finite numbers, clamped to the float range.
std::optional<float> floatFrom(const nlohmann::json& x) {
    if (!x.is_number()) return std::nullopt;
    double d = x.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<float>(std::clamp<double>(d, -FLT_MAX, FLT_MAX));
}

// A string from a JSON string of sane length (a preference names something short).
std::optional<std::string> stringFrom(const nlohmann::json& x) {
    if (!x.is_string() || x.get_ref<const std::string&>().size() > 4096) return std::nullopt;
    return x.get<std::string>();
}

// What stands in the text for a number no double holds (1e309) or for NaN and Infinity (which
// other JSON writers put out), so that the parse keeps the rest: an object, unusable in every
// section, that says what was there.
constexpr const char* kUnreadableNumber = "a number out of a double's range";

// Whether a JSON number token is beyond a double: its significant digits and decimal order of
// magnitude against the least value that rounds to infinity (2^1024 - 2^970). One too small for
// a double is not: the parser reads it as 0.
bool overflows(std::string_view token) {
    static constexpr std::string_view kInfinityDigits =
        "17976931348623158079372897140530341507993413271003782693617377898044496829276475"
        "09466490179775872070963302864166928879109465555478519404026306574886715058206819"
        "08902000708383676273854845817711531764475730270069855571366959622842914819860834"
        "936475292719074168444365510704342711559699508093042880177904174497792";
    constexpr long long kInfinityOrder = 308;
    std::string digits;
    long long order = -1;  // of the first significant digit
    size_t i = token[0] == '-' ? 1 : 0;
    bool fraction = false;
    long long place = -1;  // order of the digit at i, once past the leading zeros
    long long intDigits = 0;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        if (!fraction) ++intDigits;
        if (digits.empty() && c == '0') {
            if (fraction) --place;
            continue;
        }
        if (digits.empty()) order = fraction ? place : 0;
        digits.push_back(c);
    }
    if (digits.empty()) return false;  // zero
    // Leading zeros of the whole part do not count; its remaining digits raise the order.
    if (order == 0) {
        size_t lead = token[0] == '-' ? 1 : 0;
        while (lead < token.size() && token[lead] == '0')
            ++lead, --intDigits;
        order = intDigits - 1;
    }
    long long exponent = 0;
    if (auto e = token.find_first_of("eE"); e != std::string_view::npos) {
        size_t j = e + 1;
        const bool negative = j < token.size() && token[j] == '-';
        if (j < token.size() && (token[j] == '-' || token[j] == '+')) ++j;
        for (; j < token.size() && std::isdigit(static_cast<unsigned char>(token[j])); ++j)
            exponent = std::min<long long>(exponent * 10 + (token[j] - '0'), 1000000);
        if (negative) exponent = -exponent;
    }
    order += exponent;
    if (order != kInfinityOrder) return order > kInfinityOrder;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return digits >= kInfinityDigits;
}

// The file's text with every number no double holds, and every NaN, Infinity or -Infinity,
// replaced by {kUnreadableNumber: "what was there"}; strings are left as they are.
std::string markUnreadableNumbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto marker = [](std::string_view token) {
        return "{\"" + std::string(kUnreadableNumber) + "\": \"" + std::string(token) + "\"}";
    };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            size_t j = i + 1;
            while (j < text.size() && text[j] != '"')
                j += text[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, text.size());
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        const bool word = std::isalpha(static_cast<unsigned char>(c)) ||
                          (c == '-' && i + 1 < text.size() && text[i + 1] == 'I');
        if (word) {
            size_t j = i + 1;
            while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])))
                ++j;
            const std::string_view token = text.substr(i, j - i);
            const bool nonFinite = token == "NaN" || token == "Infinity" || token == "-Infinity";
            out += nonFinite ? marker(token) : std::string(token);
            i = j;
            continue;
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i + 1;
            while (j < text.size() &&
                   (std::isdigit(static_cast<unsigned char>(text[j])) ||
                    std::string_view(".eE+-").find(text[j]) != std::string_view::npos))
                ++j;
            const std::string_view token = text.substr(i, j - i);
            out += overflows(token) ? marker(token) : std::string(token);
            i = j;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

// A value as the log names it: what the file held.
std::string described(const nlohmann::json& x) {
    if (x.is_object() && x.size() == 1 && x.contains(kUnreadableNumber) &&
        x.at(kUnreadableNumber).is_string())
        return x.at(kUnreadableNumber).get<std::string>();
    return x.dump();
}

}  // namespace

Prefs::Prefs(std::filesystem::path file, Log& log, Writer writer)
    : file_(std::move(file)), log_(log), writer_(std::move(writer)) {
    if (!writer_)
        writer_ = [](const std::filesystem::path& p, std::string_view bytes) {
            return writeFileAtomic(p, bytes);
        };
    load();
}

Prefs::~Prefs() {
    failed_ = false;  // one last try
    flush();
}

void Prefs::load() {
    if (file_.empty()) return;
    // A data folder that cannot be used was reported by its owner; there is nothing to read,
    // and writes are not tried (nor said to fail) until the folder can be used.
    if (!DataFolder::usable(file_.parent_path())) {
        folderUnusable_ = true;
        return;
    }
    // A preferences file is a few hundred bytes; anything far larger is not one.
    auto read = readRegularFile(file_, uint64_t{16} << 20);
    if (read.status == FileRead::Status::Missing) return;
    if (read.status == FileRead::Status::Denied) {
        keepFile_ = true;
        log_.warning("preferences file " + file_.string() + " cannot be read (" + read.why +
                     "); starting from defaults and leaving it as it is (changes are not saved)");
        return;
    }
    std::string why;
    if (read.status != FileRead::Status::Read) {
        why = "cannot be read (" + read.why + ")";
    } else {
        // One number out of range must not cost every other value: it is marked, and dropped
        // below as a value that cannot be used.
        auto j = nlohmann::json::parse(markUnreadableNumbers(read.bytes), nullptr, false);
        // Ours holds "ints", "floats" or "strings" (or nothing at all); anything else beside
        // them is ignored, as a later version may add to the file.
        auto foreign = [&] {
            return !j.empty() && !j.contains("ints") && !j.contains("floats") &&
                   !j.contains("strings");
        };
        if (j.is_discarded()) {
            why = "is not valid JSON";
        } else if (!j.is_object() || foreign()) {
            // Written by other hands (a flat {"音乐": 0.25}, say): nothing in it can be trusted
            // to mean what this store's keys mean.
            why =
                "is not in the preferences' shape ({\"ints\": {...}, \"floats\": {...}, "
                "\"strings\": {...}})";
        } else {
            // Each value on its own: one that cannot be used leaves the others as they are.
            auto section = [&](const char* name, auto readValue) {
                if (!j.contains(name)) return;
                const auto& s = j.at(name);
                if (!s.is_object()) {
                    log_.warning("preferences file " + file_.string() + ": \"" + name +
                                 "\" is not an object; its values take their defaults");
                    return;
                }
                for (auto& [k, x] : s.items()) {
                    if (auto v = readValue(x))
                        values_[k] = *v;
                    else
                        log_.warning("preferences file " + file_.string() + ": the value of \"" +
                                     k + "\" (" + described(x) +
                                     ") cannot be used; its default applies");
                }
            };
            section("ints", intFrom);
            section("floats", floatFrom);
            section("strings", stringFrom);
            return;
        }
    }
    auto aside = moveAside(file_, "corrupt");
    log_.warning("preferences file " + file_.string() + " " + why + "; starting from defaults" +
                 (aside ? ", kept as " + aside->string() : ""));
}

std::string Prefs::text() const {
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object();
    nlohmann::json strings = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            ints[k] = *i;
        else if (auto* f = std::get_if<float>(&v))
            floats[k] = *f;
        else
            strings[k] = std::get<std::string>(v);
    }
    nlohmann::json j{{"ints", ints}, {"floats", floats}};
    // Written only when there are any, so the files of the games before strings stay the same.
    if (!strings.empty()) j["strings"] = strings;
    return j.dump(2);
}

bool Prefs::flush() {
    if (file_.empty() || keepFile_) dirty_ = false;
    if (!dirty_) return true;
    if (failed_) return false;
    if (folderUnusable_) {
        if (!DataFolder::usable(file_.parent_path())) return false;
        folderUnusable_ = false;
    }
    std::string why;
    bool recreated = false;
    if (!folderForWrite(file_.parent_path(), why, recreated)) {
        log_.error("cannot save preferences: the data folder " + file_.parent_path().string() +
                   " cannot be used (" + why + ")");
        failed_ = true;
        return false;
    }
    if (recreated)
        log_.warning("the data folder " + file_.parent_path().string() +
                     " had gone; it is made again");
    auto r = writer_(file_, text());
    if (!r.ok) {
        log_.error("cannot save preferences: " + r.error);
        failed_ = true;
        return false;
    }
    dirty_ = false;
    return true;
}

Prefs::Value Prefs::clamped(const std::string& key, Value v) const {
    auto it = ranges_.find(key);
    if (it == ranges_.end()) return v;
    if (auto* i = std::get_if<int>(&v)) {
        if (auto* r = std::get_if<IntRange>(&it->second)) return std::clamp(*i, r->lo, r->hi);
    } else if (auto* f = std::get_if<float>(&v)) {
        if (auto* r = std::get_if<FloatRange>(&it->second)) return std::clamp(*f, r->lo, r->hi);
    }
    return v;
}

void Prefs::put(const std::string& key, Value v) {
    v = clamped(key, v);
    auto it = values_.find(key);
    if (it != values_.end() && it->second == v) return;
    values_[key] = v;
    dirty_ = true;
    failed_ = false;
}

int Prefs::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

float Prefs::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

bool Prefs::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void Prefs::setInt(const std::string& key, int v) {
    put(key, v);
}

void Prefs::setFloat(const std::string& key, float v) {
    if (std::isnan(v)) {
        log_.warning("preference \"" + key + "\" not set: NaN is not a value");
        return;
    }
    put(key, std::clamp(v, -FLT_MAX, FLT_MAX));
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

void Prefs::setString(const std::string& key, const std::string& v) {
    put(key, v);
}

void Prefs::deleteKey(const std::string& key) {
    if (values_.erase(key)) {
        dirty_ = true;
        failed_ = false;
    }
}

void Prefs::setIntRange(const std::string& key, int lo, int hi) {
    ranges_[key] = IntRange{lo, std::max(lo, hi)};
    if (auto it = values_.find(key); it != values_.end() && std::holds_alternative<int>(it->second))
        put(key, it->second);
}

void Prefs::setFloatRange(const std::string& key, float lo, float hi) {
    ranges_[key] = FloatRange{lo, std::max(lo, hi)};
    if (auto it = values_.find(key);
        it != values_.end() && std::holds_alternative<float>(it->second))
        put(key, it->second);
}

}  // namespace eng
