// Finding sounds in a recording of the sound server: rough starts by level, then the lag at
// which a known clip fits best.
#pragma once

#include <cstddef>
#include <vector>

namespace soundtest {

// Starts of notes from sample `from` on: 1 ms blocks whose level is well above the 30 ms before
// them (a new attack over the ring of the last sound), at least 200 ms apart.
std::vector<size_t> coarseOnsets(const std::vector<float>& x, size_t from);

// Where the clip's first 20 ms fit the recording best, within 3 ms before and 2 ms after `near`.
double refine(const std::vector<float>& x, const std::vector<float>& clip, size_t near);

// The first `count` starts, to the sample, of one clip played again and again from sample
// `from` on, however long it rings: each one found is fitted and taken out of the recording
// (following the device through silences and dropped samples) before the next is looked for,
// so a new strike need only stand out over what is left.
std::vector<size_t> repeatedClipStarts(const std::vector<float>& x, const std::vector<float>& clip,
                                       size_t from, size_t count);

}  // namespace soundtest
