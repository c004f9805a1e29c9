// Conversion between the player record and its JSON form (see record_json.h).
#include "record_json.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace record_json {

namespace {

constexpr const char* kLevelFields[] = {"音感关卡", "节奏感关卡"};
constexpr const char* kRunFields[] = {"键", "创建时间", "音感测试最高成绩", "节奏感测试最高成绩"};
constexpr const char* kRootFields[] = {"音感关卡", "节奏感关卡", "闯关字典", "当前闯关索引"};

// Thrown inside this file only; fromJson turns it into its reason.
struct Bad {
    std::string why;
};

std::string kindOf(const Json& j) {
    if (j.is_number_integer()) return "an integer";
    if (j.is_number_float()) return "a floating-point number";
    return std::string("a") + (j.is_object() || j.is_array() ? "n " : " ") + j.type_name();
}

[[noreturn]] void expected(const std::string& where, const char* what, const Json& got) {
    throw Bad{where + ": expected " + what + ", got " + kindOf(got)};
}

// Only the named fields, each present once.
template <size_t N>
void exactFields(const Json& j, const std::string& where, const char* const (&names)[N]) {
    if (!j.is_object()) expected(where.empty() ? "the top level" : where, "an object", j);
    const std::string prefix = where.empty() ? "" : where + ".";
    for (const char* n : names)
        if (!j.contains(n)) throw Bad{prefix + n + ": missing"};
    for (const auto& [k, v] : j.items()) {
        bool known = false;
        for (const char* n : names)
            known = known || k == n;
        if (!known) throw Bad{prefix + k + ": unknown field"};
    }
}

int32_t int32Field(const Json& j, const std::string& where) {
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            throw Bad{where + ": " + j.dump() + " does not fit a 32-bit integer"};
        return static_cast<int32_t>(j.get<uint64_t>());
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            throw Bad{where + ": " + j.dump() + " does not fit a 32-bit integer"};
        return static_cast<int32_t>(v);
    }
    expected(where, "an integer", j);
}

const std::string& stringField(const Json& j, const std::string& where) {
    if (!j.is_string()) expected(where, "a string", j);
    return j.get_ref<const std::string&>();
}

有序字典<int, bool> levels(const Json& j, const std::string& where) {
    if (!j.is_object()) expected(where, "an object", j);
    有序字典<int, bool> d;
    for (const auto& [k, v] : j.items()) {
        const std::string at = where + "." + k;
        int32_t level = 0;
        auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), level);
        if (k.empty() || ec != std::errc() || end != k.data() + k.size())
            throw Bad{at + ": a level's key must be a 32-bit integer"};
        if (!v.is_boolean()) expected(at, "true or false", v);
        if (!d.添加(level, v.get<bool>())) throw Bad{at + ": level " + k + " appears twice"};
    }
    return d;
}

有序字典<std::string, 闯关> runs(const Json& j) {
    const std::string where = "闯关字典";
    if (!j.is_array()) expected(where, "an array", j);
    有序字典<std::string, 闯关> d;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Json& r = j[i];
        exactFields(r, at, kRunFields);
        const std::string& key = stringField(r.at("键"), at + ".键");
        闯关 run(stringField(r.at("创建时间"), at + ".创建时间"),
                 int32Field(r.at("音感测试最高成绩"), at + ".音感测试最高成绩"),
                 int32Field(r.at("节奏感测试最高成绩"), at + ".节奏感测试最高成绩"));
        if (!d.添加(key, std::move(run)))
            throw Bad{at + ".键: the key " + Json(key).dump() + " appears twice"};
    }
    return d;
}

Json levelsJson(const 有序字典<int, bool>& d) {
    Json j = Json::object();
    for (const auto& [k, v] : d)
        j[std::to_string(k)] = v;
    return j;
}

}  // namespace

Json toJson(const 玩家& p) {
    Json runs = Json::array();
    for (const auto& [k, c] : p.闯关字典)
        runs.push_back(Json{{"键", k},
                            {"创建时间", c.创建时间},
                            {"音感测试最高成绩", c.音感测试最高成绩},
                            {"节奏感测试最高成绩", c.节奏感测试最高成绩}});
    Json j = Json::object();
    j["音感关卡"] = levelsJson(p.音感关卡);
    j["节奏感关卡"] = levelsJson(p.节奏感关卡);
    j["闯关字典"] = std::move(runs);
    j["当前闯关索引"] = p.当前闯关索引 ? Json(*p.当前闯关索引) : Json(nullptr);
    return j;
}

bool parse(std::string_view text, Json& out, std::string& why) {
    // The parser keeps the last of repeated keys; the callback sees each key as it comes.
    std::vector<std::set<std::string>> open;
    std::string repeated;
    auto seeKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                open.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!open.empty()) open.pop_back();
                break;
            case Json::parse_event_t::key:
                if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second &&
                    repeated.empty())
                    repeated = parsed.get<std::string>();
                break;
            default:
                break;
        }
        return true;
    };
    try {
        out = Json::parse(text.begin(), text.end(), seeKeys);
    } catch (const Json::exception& e) {
        // The library's text is "[json.exception.parse_error.101] parse error at line 1, ...".
        std::string w = e.what();
        if (w.size() > 0 && w[0] == '[') {
            size_t close = w.find("] ");
            if (close != std::string::npos) w = w.substr(close + 2);
        }
        // Drop the echo of the input's last token: it may hold bytes that are not text.
        if (size_t echo = w.find("; last read: "); echo != std::string::npos) w.resize(echo);
        why = "not valid JSON: " + w;
        return false;
    }
    if (!repeated.empty()) {
        why = "an object names the key " + Json(repeated).dump() + " twice";
        return false;
    }
    return true;
}

bool fromJson(const Json& j, 玩家& out, std::string& why) {
    try {
        exactFields(j, "", kRootFields);
        玩家 p = 玩家::空记录();
        p.音感关卡 = levels(j.at(kLevelFields[0]), kLevelFields[0]);
        p.节奏感关卡 = levels(j.at(kLevelFields[1]), kLevelFields[1]);
        p.闯关字典 = runs(j.at("闯关字典"));
        const Json& current = j.at("当前闯关索引");
        if (!current.is_null()) p.当前闯关索引 = stringField(current, "当前闯关索引");
        out = std::move(p);
        return true;
    } catch (const Bad& b) {
        why = b.why;
        return false;
    }
}

}  // namespace record_json
