// Finding sounds in a recording of the sound server (see onsets.h).
#include "onsets.h"

#include <algorithm>
#include <cmath>

#include "monitor_recorder.h"

namespace soundtest {

namespace {

constexpr int kRate = MonitorRecorder::kRate;

// 1 ms blocks louder than `least` and `rise` times the loudest of the 30 ms before them (or,
// with `fromQuiet`, louder than `least` after 30 ms below it), at least `apart` samples from the
// last one found, staying louder than `least` for `held` blocks: over them together, with none
// under half of it (a tone's 1 ms level swings with its phase, one block may dip a little).
bool heldAbove(const std::vector<double>& level, size_t b, size_t held, double least) {
    if (b + held > level.size()) return false;
    double energy = 0;
    for (size_t i = b; i < b + held; ++i) {
        if (level[i] <= least / 2) return false;
        energy += level[i] * level[i];
    }
    return std::sqrt(energy / double(held)) > least;
}

std::vector<size_t> levelRises(const std::vector<float>& x, size_t from, double rise, size_t apart,
                               double least = 0.01, size_t held = 1, bool fromQuiet = false) {
    const size_t block = kRate / 1000;
    std::vector<double> level;
    for (size_t i = 0; i + block <= x.size(); i += block) {
        double e = 0;
        for (size_t k = 0; k < block; ++k)
            e += double(x[i + k]) * x[i + k];
        level.push_back(std::sqrt(e / block));
    }
    std::vector<size_t> found;
    for (size_t b = std::max<size_t>(from / block, 31); b < level.size(); ++b) {
        double before =
            *std::max_element(level.begin() + long(b) - 31, level.begin() + long(b) - 1);
        if (level[b] > least && (level[b] > rise * before || (fromQuiet && before <= least)) &&
            (held < 2 || heldAbove(level, b, held, least)) &&
            (found.empty() || b * block - found.back() > apart))
            found.push_back(b * block);
    }
    return found;
}

}  // namespace

// Starts of notes: a new attack over the ring of the last sound, at least 200 ms apart.
std::vector<size_t> coarseOnsets(const std::vector<float>& x, size_t from) {
    return levelRises(x, from, 4, size_t(0.2 * kRate));
}

namespace {

// Where the clip's first 20 ms fit the recording best, from `before` samples before `near` to
// `after` samples after it.
size_t bestFit(const std::vector<float>& x, const std::vector<float>& clip, size_t near,
               size_t before, size_t after) {
    const size_t n = std::min(clip.size(), size_t(kRate / 50));
    if (x.size() < n) return near;
    const size_t lo = near > before ? near - before : 0;
    const size_t hi = std::min(near + after, x.size() - n);
    double bestScore = -1;
    size_t best = near;
    for (size_t s = lo; s <= hi; ++s) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < n; ++i) {
            dot += double(x[s + i]) * clip[i];
            energy += double(x[s + i]) * x[s + i];
        }
        double score = energy > 0 ? dot / std::sqrt(energy) : 0;
        if (score > bestScore) bestScore = score, best = s;
    }
    return best;
}

// The loudest 1 ms of the clip's first 20 ms.
double attackLevel(const std::vector<float>& clip) {
    const size_t block = kRate / 1000;
    double loudest = 0;
    for (size_t i = 0; i + block <= std::min(clip.size(), size_t(kRate / 50)); i += block) {
        double e = 0;
        for (size_t k = 0; k < block; ++k)
            e += double(clip[i + k]) * clip[i + k];
        loudest = std::max(loudest, std::sqrt(e / block));
    }
    return loudest;
}

}  // namespace

double refine(const std::vector<float>& x, const std::vector<float>& clip, size_t near) {
    return static_cast<double>(
        bestFit(x, clip, near, size_t(0.003 * kRate), size_t(0.002 * kRate)));
}

namespace {

// A stretch of at least 16 samples of exact silence: where the device had nothing to play.
size_t silenceFrom(const std::vector<float>& x, size_t at) {
    size_t n = 0;
    while (at + n < x.size() && x[at + n] == 0.0F)
        ++n;
    return n >= 16 ? n : 0;
}

// Takes `gain` times the clip struck at `s` out of `rest`, following the device where it fell
// behind: where it fell silent, what followed was held back by the silence or skipped to stay on
// time; where it dropped or repeated a few samples, what followed moved by as many. Each shift is
// the one that leaves the least.
void takeOut(std::vector<float>& rest, const std::vector<float>& clip, size_t s, double gain) {
    const size_t block = kRate / 500;  // 2 ms
    const long reach = kRate / 500;    // the most samples dropped or repeated at once
    long lag = 0;                      // the clip's sample at `at` is at - s - lag
    auto clipAt = [&](size_t at, long l) {
        const long c = long(at) - long(s) - l;
        return c >= 0 && c < long(clip.size()) ? gain * clip[size_t(c)] : 0.0;
    };
    auto leftOver = [&](size_t from, size_t n, long l) {
        double left = 0;
        for (size_t i = from; i < from + n && i < rest.size(); ++i) {
            const double v = rest[i] - clipAt(i, l);
            left += v * v;
        }
        return left;
    };
    for (size_t at = s; at < rest.size() && long(at) - long(s) - lag < long(clip.size());) {
        if (const size_t gap = silenceFrom(rest, at)) {
            long best = lag;
            double bestLeft = -1;
            for (long shift = 0; shift <= long(gap); ++shift) {
                const double left = leftOver(at + gap, kRate / 50, lag + shift);
                if (bestLeft < 0 || left < bestLeft) bestLeft = left, best = lag + shift;
            }
            lag = best;
            at += gap;
            continue;
        }
        const size_t n = std::min(block, rest.size() - at);
        double taken = 0;
        for (size_t i = at; i < at + n; ++i)
            taken += clipAt(i, lag) * clipAt(i, lag);
        if (leftOver(at, n, lag) > 0.1 * taken && taken > 0) {
            // The clip no longer fits here: see whether it fits a few samples off, here and in
            // the next block.
            const double left = leftOver(at, 2 * n, lag);
            long best = lag;
            double bestLeft = left;
            for (long l = lag - reach; l <= lag + reach; ++l)
                if (const double v = leftOver(at, 2 * n, l); v < bestLeft) bestLeft = v, best = l;
            if (bestLeft < 0.5 * left) lag = best;
        }
        for (size_t i = at; i < at + n; ++i)
            rest[i] -= static_cast<float>(clipAt(i, lag));
        at += n;
    }
}

}  // namespace

std::vector<size_t> repeatedClipStarts(const std::vector<float>& x, const std::vector<float>& clip,
                                       size_t from, size_t count, double apart) {
    // The gain is fitted on the clip's first 200 ms, before the next strike can sound.
    const size_t fit = std::min(clip.size(), size_t(kRate / 5));
    double clipEnergy = 0;
    for (size_t i = 0; i < fit; ++i)
        clipEnergy += double(clip[i]) * clip[i];
    std::vector<float> rest = x;
    std::vector<size_t> starts;
    // With the strikes before taken out, a strike is what stays above a third of the first one's
    // attack for 3 ms, coming out of quiet or rising to twice the 30 ms before it: where the
    // ring taken out did not quite line up with the ring heard, what is left over is short, only
    // as loud as the ring, or rings on level rather than rising.
    double least = 0.01;
    while (starts.size() < count && clipEnergy > 0) {
        auto found = starts.empty() ? levelRises(rest, from, 4, 0, least, 1)
                                    : levelRises(rest, from, 2, 0, least, 3, true);
        if (found.empty()) break;
        // The block found may lie a few ms into a slow attack.
        const size_t s = bestFit(rest, clip, found[0], size_t(0.01 * kRate), size_t(0.002 * kRate));
        double dot = 0;
        for (size_t i = 0; i < fit && s + i < rest.size(); ++i)
            dot += double(rest[s + i]) * clip[i];
        const double gain = dot / clipEnergy;
        takeOut(rest, clip, s, gain);
        if (starts.empty()) least = std::max(least, std::abs(gain) * attackLevel(clip) / 3);
        starts.push_back(s);
        from = s + static_cast<size_t>(apart * kRate);
    }
    return starts;
}

}  // namespace soundtest
