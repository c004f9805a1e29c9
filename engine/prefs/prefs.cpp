// Preferences store (see prefs.h). File form: {"ints": {key: n}, "floats": {key: x}}.
#include "engine/prefs/prefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/regular_file.h"

namespace eng {

Prefs::Prefs(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {
    load();
}

void Prefs::load() {
    if (file_.empty()) return;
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
        auto j = nlohmann::json::parse(read.bytes, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            why = "is not valid JSON";
        } else {
            try {
                std::map<std::string, std::variant<int, float>> v;
                if (j.contains("ints"))
                    for (auto& [k, x] : j.at("ints").items())
                        v[k] = x.get<int>();
                if (j.contains("floats"))
                    for (auto& [k, x] : j.at("floats").items())
                        v[k] = x.get<float>();
                values_ = std::move(v);
                return;
            } catch (const std::exception& e) {
                why = std::string("holds a bad value (") + e.what() + ")";
            }
        }
    }
    auto aside = moveAside(file_, "corrupt");
    log_.warning("preferences file " + file_.string() + " " + why + "; starting from defaults" +
                 (aside ? ", kept as " + aside->string() : ""));
}

void Prefs::save() {
    if (file_.empty() || keepFile_) return;
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            ints[k] = *i;
        else
            floats[k] = std::get<float>(v);
    }
    nlohmann::json j{{"ints", ints}, {"floats", floats}};
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    auto r = writeFileAtomic(file_, j.dump(2));
    if (!r.ok) log_.error("cannot save preferences: " + r.error);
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
    values_[key] = v;
    save();
}

void Prefs::setFloat(const std::string& key, float v) {
    values_[key] = v;
    save();
}

void Prefs::deleteKey(const std::string& key) {
    if (values_.erase(key)) save();
}

}  // namespace eng
