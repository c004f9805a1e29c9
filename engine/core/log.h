// The engine's log: one line per message, to stderr and to an in-memory tail that tests read.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void info(std::string_view msg) { write(LogLevel::Info, msg); }
    void warning(std::string_view msg) { write(LogLevel::Warning, msg); }
    void error(std::string_view msg) { write(LogLevel::Error, msg); }
    void write(LogLevel level, std::string_view msg);

    // Lines are echoed to stderr unless quiet (tests keep their output short).
    void setQuiet(bool quiet) { quiet_ = quiet; }
    void addSink(Sink sink);

    // The most recent lines (at most kKeep), oldest first.
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    void clear();

    static constexpr size_t kKeep = 4096;

  private:
    mutable std::mutex mutex_;  // the ads SDK logs from its worker thread
    std::deque<std::string> lines_;
    std::vector<Sink> sinks_;
    bool quiet_ = false;
};

}  // namespace eng
