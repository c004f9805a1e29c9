// The engine's log (see log.h).
#include "engine/core/log.h"

#include <cstdio>

namespace eng {

void Log::write(LogLevel level, std::string_view msg) {
    std::vector<Sink> sinks;
    {
        // The lock covers only the tail, the sink list and stderr. It ends before the sinks run,
        // so a sink may itself log or add a sink without deadlocking on this non-recursive mutex.
        std::lock_guard lock(mutex_);
        lines_.emplace_back(msg);
        // Each call adds one line, so dropping one keeps the tail at kKeep.
        if (lines_.size() > kKeep) lines_.pop_front();
        sinks = sinks_;
        if (!quiet_) {
            const char* tag = level == LogLevel::Error     ? "error: "
                              : level == LogLevel::Warning ? "warning: "
                                                           : "";
            // The precision bounds the print, since a string_view need not end in a null
            // character.
            std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(msg.size()), msg.data());
        }
    }
    for (auto& s : sinks)
        s(level, msg);
}

void Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

bool Log::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace eng
