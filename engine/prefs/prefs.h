// The preferences store: small int and float values under string keys, kept in a JSON file in
// the data folder. Every change is written through atomically, so nothing is lost on a crash.
// A file that cannot be read is moved aside (never overwritten) and the store starts empty; one
// the user may not read stays in place and changes are kept in memory only.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace eng {

class Log;

class Prefs {
  public:
    // `file` empty: kept in memory only.
    Prefs(std::filesystem::path file, Log& log);

    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    bool hasKey(const std::string& key) const;
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void deleteKey(const std::string& key);

    const std::filesystem::path& file() const { return file_; }

  private:
    void load();
    void save();

    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, std::variant<int, float>> values_;
    bool keepFile_ = false;  // the file could not be read for want of permission
};

}  // namespace eng
