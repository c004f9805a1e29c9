// The preferences store: small int, float and string values under string keys, kept in a JSON file
// in the data folder. Changes are collected and written in one atomic write when flushed (the
// engine flushes at the end of every frame and when it goes away); nothing is written when nothing
// changed. A key may be given a range: values read or set are clamped to it. A value in the file
// that cannot be used is dropped on its own; a file that cannot be read at all is moved aside
// (never overwritten) and the store starts empty; one the user may not read stays in place and
// changes are kept in memory only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/storage/atomic_file.h"

namespace eng {

class Log;

class Prefs {
  public:
    // Puts the whole file in place; writeFileAtomic unless a test counts the writes.
    using Writer = std::function<WriteResult(const std::filesystem::path&, std::string_view)>;

    // `file` empty: kept in memory only.
    Prefs(std::filesystem::path file, Log& log, Writer writer = {});
    ~Prefs();  // writes what is pending
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    bool hasKey(const std::string& key) const;
    void setInt(const std::string& key, int v);
    // NaN is refused (the value stays as it was); anything else is clamped to the key's range.
    void setFloat(const std::string& key, float v);
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    void setString(const std::string& key, const std::string& v);
    void deleteKey(const std::string& key);

    // The closed range of a key's value from now on; the value held is clamped to it at once.
    // A range applies to values of its own type.
    void setIntRange(const std::string& key, int lo, int hi);
    void setFloatRange(const std::string& key, float lo, float hi);

    // Writes the values in one atomic write if anything changed since the last write. A write
    // that fails is logged and false is returned; it is tried again after the next change (not
    // every frame), and once more when the store goes away.
    bool flush();
    // Changes not yet in the file.
    bool pending() const { return dirty_; }

    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<int, float, std::string>;
    struct IntRange {
        int lo, hi;
    };
    struct FloatRange {
        float lo, hi;
    };

    void load();
    void put(const std::string& key, Value v);
    Value clamped(const std::string& key, Value v) const;
    std::string text() const;

    std::filesystem::path file_;
    Log& log_;
    Writer writer_;
    std::map<std::string, Value> values_;
    std::map<std::string, std::variant<IntRange, FloatRange>> ranges_;
    bool dirty_ = false;
    bool failed_ = false;          // the last write failed and nothing changed since
    bool keepFile_ = false;        // the file could not be read for want of permission
    bool folderUnusable_ = false;  // its folder could not be used at start (reported there)
};

}  // namespace eng
