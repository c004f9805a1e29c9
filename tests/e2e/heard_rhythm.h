// What a listener hears of the rhythm test in a rendered mix: where the last playback starts
// (the demonstration's fixed beats, silent between them) and which drums its phase two holds.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace e2e {

struct HeardPlayback {
    size_t start = 0;  // the sample of the demonstration's first beat
    // timbre -> beats 1 to 16 of phase two on which it sounds
    std::map<std::string, std::vector<int>> pattern;
    std::string detail;  // the fitted amount of each drum on each beat, for failure messages
};

// `clips`: "clap", "hat", "kick" -> the drum's own samples (mono, `rate`); `mono`: the mix.
std::optional<HeardPlayback> lastPlayback(std::span<const float> mono, double rate,
                                          const std::map<std::string, std::vector<float>>& clips);

}  // namespace e2e
