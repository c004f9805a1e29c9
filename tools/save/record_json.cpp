// Conversion between the player record and its JSON form (see record_json.h).
#include "record_json.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "records/规则.h"

namespace record_json {

namespace {

constexpr const char* kLevelFields[] = {"音感关卡", "节奏感关卡"};
constexpr const char* kRunFields[] = {"键", "创建时间", "音感测试最高成绩", "节奏感测试最高成绩"};
constexpr const char* kRootFields[] = {"音感关卡", "节奏感关卡", "闯关字典", "当前闯关索引"};

// Thrown inside this file only; build turns it into its reason.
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
        std::string at = where;
        at.append(".").append(k);
        int32_t level = 0;
        auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), level);
        if (k.empty() || ec != std::errc() || end != k.data() + k.size())
            throw Bad{at + ": a level's key must be a 32-bit integer"};
        if (!v.is_boolean()) expected(at, "true or false", v);
        if (!d.添加(level, v.get<bool>()))
            throw Bad{at.append(": level ").append(k).append(" appears twice")};
    }
    return d;
}

// Runs moved out of the document into the record while it was read: the array's first `count`
// elements, each well formed with a new key. From the first that was not, the rest stay in the
// document (`stopped`), to be checked and explained there.
struct TakenRuns {
    有序字典<std::string, 闯关> runs;
    size_t count = 0;
    bool stopped = false;
};

bool fitsInt32(const Json& j) {
    if (j.is_number_unsigned())
        return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (!j.is_number_integer()) return false;
    int64_t v = j.get<int64_t>();
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// A run with exactly its four fields, each of its type and range: its key, else null.
const Json* wellFormedRun(const Json& r) {
    if (!r.is_object() || r.size() != std::size(kRunFields)) return nullptr;
    const Json* key = nullptr;
    bool seen[std::size(kRunFields)] = {};
    for (const auto& [name, v] : r.get_ref<const Json::object_t&>()) {
        size_t f = 0;
        while (f < std::size(kRunFields) && name != kRunFields[f])
            ++f;
        if (f == std::size(kRunFields) || seen[f]) return nullptr;
        seen[f] = true;
        if (f < 2 ? !v.is_string() : !fitsInt32(v)) return nullptr;
        if (f == 0) key = &v;
    }
    return key;
}

// Adds the run `r` when it is well formed and its key is new; false (nothing added) otherwise.
bool addWellFormed(有序字典<std::string, 闯关>& d, const Json& r) {
    const Json* key = wellFormedRun(r);
    if (!key) return false;
    const Json* time = nullptr;
    int32_t scores[2] = {};
    for (const auto& [name, v] : r.get_ref<const Json::object_t&>()) {
        if (name == kRunFields[1]) time = &v;
        if (name == kRunFields[2]) scores[0] = static_cast<int32_t>(v.get<int64_t>());
        if (name == kRunFields[3]) scores[1] = static_cast<int32_t>(v.get<int64_t>());
    }
    return d.就地添加(key->get_ref<const std::string&>(), time->get_ref<const std::string&>(),
                      scores[0], scores[1]);
}

// `taken` holds the first runs of the array, already added; `j` holds the rest.
有序字典<std::string, 闯关> runs(const Json& j, TakenRuns taken) {
    const std::string where = "闯关字典";
    if (!j.is_array()) expected(where, "an array", j);
    有序字典<std::string, 闯关> d = std::move(taken.runs);
    for (size_t n = 0; n < j.size(); ++n) {
        const size_t i = taken.count + n;
        const Json& r = j[n];
        // The common case without building the names that a message would need.
        if (addWellFormed(d, r)) continue;
        const std::string at = where + "[" + std::to_string(i) + "]";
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

// Builds the document from the parser's events in one pass, in time linear in the input: every
// value is appended where it goes (the ordered object's own insert searches all its keys), and
// a key seen twice in one object stops the parse.
class Builder {
  public:
    // With `take`, the runs are moved into the record as each one ends, so the document never
    // holds them all.
    explicit Builder(Json& root, TakenRuns* take = nullptr) : root_(root), take_(take) {}

    std::string repeated;  // the first key named twice in one object
    std::string error;     // the parser's message on a syntax error

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool v) { return place(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return place(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return place(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return place(Json(v)); }
    bool string(std::string& v) { return place(Json(std::move(v))); }
    // JSON text has no binary values; only the binary formats report them.
    bool binary(Json::binary_t&) { return false; }
    bool start_object(size_t) { return open(Json::object()); }
    bool start_array(size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& k) {
        Open& o = open_.back();
        const auto& fields = fields_of(*o.value);
        // Small objects (a run's four fields) are searched; larger ones keep a set of keys.
        bool seen = false;
        if (o.keys.empty() && fields.size() < kSearched) {
            for (const auto& f : fields)
                seen = seen || f.first == k;
        } else {
            if (o.keys.empty())
                for (const auto& f : fields)
                    o.keys.insert(f.first);
            seen = !o.keys.insert(k).second;
        }
        if (seen) {
            repeated = k;
            return false;
        }
        key_ = std::move(k);
        return true;
    }

    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        return false;
    }

  private:
    static constexpr size_t kSearched = 16;
    using Fields = Json::object_t::Container;

    struct Open {
        Json* value;
        std::unordered_set<std::string> keys;
    };

    static Fields& fields_of(Json& object) { return object.get_ref<Json::object_t&>(); }

    // Puts a finished value (or a container about to be filled) where it belongs.
    Json* put(Json&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& parent = *open_.back().value;
        if (parent.is_array()) {
            auto& items = parent.get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        // The key was checked as it came; nothing of this object is searched again.
        Fields& fields = fields_of(parent);
        fields.emplace_back(std::move(key_), std::move(v));
        return &fields.back().second;
    }
    bool place(Json&& v) {
        put(std::move(v));
        return true;
    }
    // A container's parent does not grow while it is open, so the pointer stays good.
    bool open(Json&& container) {
        const bool runs = take_ && container.is_array() && open_.size() == 1 && root_.is_object() &&
                          key_ == "闯关字典";
        Json* placed = put(std::move(container));
        if (runs) runsArray_ = placed;
        // Most objects are runs of four fields: room for them at once.
        if (placed->is_object()) fields_of(*placed).reserve(std::size(kRunFields));
        open_.push_back(Open{placed, {}});
        return true;
    }
    bool close() {
        Json* closing = open_.back().value;
        open_.pop_back();
        if (runsArray_ && !take_->stopped && open_.size() == 2 &&
            open_.back().value == runsArray_) {
            // Taken only while every element before it was taken too, so the order holds.
            auto& items = runsArray_->get_ref<Json::array_t&>();
            if (items.size() == 1 && addWellFormed(take_->runs, *closing)) {
                ++take_->count;
                items.pop_back();
            } else {
                take_->stopped = true;
            }
        }
        return true;
    }

    Json& root_;
    TakenRuns* take_;
    Json* runsArray_ = nullptr;  // the top level's 闯关字典 while runs are taken
    std::vector<Open> open_;
    std::string key_;
};

// The parse with the runs taken as they come (`take` may be null: none are).
bool parseWith(std::string_view text, Json& out, TakenRuns* take, std::string& why) {
    Builder b(out, take);
    bool ok = Json::sax_parse(text.begin(), text.end(), &b);
    if (!b.repeated.empty()) {
        why = "an object names the key " + Json(b.repeated).dump() + " twice";
        return false;
    }
    if (!ok) {
        // The library's text is "[json.exception.parse_error.101] parse error at line 1, ...".
        std::string w = b.error;
        if (w.size() > 0 && w[0] == '[') {
            size_t close = w.find("] ");
            if (close != std::string::npos) w = w.substr(close + 2);
        }
        // Drop the echo of the input's last token: it may hold bytes that are not text.
        if (size_t echo = w.find("; last read: "); echo != std::string::npos) w.resize(echo);
        why = "not valid JSON: " + w;
        return false;
    }
    return true;
}

// Only what the game itself writes: unlocked levels 1 to 10, each run's best levels 0 to 10 (its
// scores follow from them), run keys that are text.
void inGameRange(const 玩家& p) {
    for (const char* field : kLevelFields) {
        const auto& d = std::string_view(field) == kLevelFields[0] ? p.音感关卡 : p.节奏感关卡;
        for (const auto& [level, open] : d)
            if (!规则::是关卡(level))
                throw Bad{std::string(field) + "." + std::to_string(level) +
                          ": the game has levels 1 to " + std::to_string(规则::关卡数) + " only"};
    }
    size_t i = 0;
    for (const auto& [key, run] : p.闯关字典) {
        const std::string at =
            "闯关字典[" + std::to_string(i++) + "] (the run " + Json(key).dump() + ")";
        if (key.empty()) throw Bad{at + ": a run's key is never empty"};
        if (key.find('\0') != std::string::npos)
            throw Bad{at + ": a run's key never holds a NUL character"};
        const std::pair<const char*, int> bests[] = {
            {"音感测试最高成绩", run.音感测试最高成绩},
            {"节奏感测试最高成绩", run.节奏感测试最高成绩}};
        for (const auto& [name, best] : bests)
            if (best < 0 || best > 规则::关卡数)
                throw Bad{at + "." + name + ": " + std::to_string(best) +
                          " is not a level the game records (0 to " + std::to_string(规则::关卡数) +
                          ")"};
    }
}

bool build(const Json& j, TakenRuns taken, 玩家& out, std::string& why) {
    try {
        exactFields(j, "", kRootFields);
        玩家 p = 玩家::空记录();
        p.音感关卡 = levels(j.at(kLevelFields[0]), kLevelFields[0]);
        p.节奏感关卡 = levels(j.at(kLevelFields[1]), kLevelFields[1]);
        p.闯关字典 = runs(j.at("闯关字典"), std::move(taken));
        inGameRange(p);
        const Json& current = j.at("当前闯关索引");
        if (!current.is_null()) p.当前闯关索引 = stringField(current, "当前闯关索引");
        out = std::move(p);
        return true;
    } catch (const Bad& b) {
        why = b.why;
        return false;
    }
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
    return parseWith(text, out, nullptr, why);
}

bool fromJson(const Json& j, 玩家& out, std::string& why) {
    return build(j, {}, out, why);
}

bool read(std::string_view text, 玩家& out, std::string& why) {
    Json j;
    TakenRuns taken;
    return parseWith(text, j, &taken, why) && build(j, std::move(taken), out, why);
}

}  // namespace record_json
