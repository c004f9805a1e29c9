// Sample-rate conversion for clips whose file rate differs from the mixer's: a windowed-sinc
// interpolator (Blackman window, 32 zero crossings), band-limited to the lower of the two rates.
#pragma once

#include <memory>

#include "engine/audio/clip.h"

namespace eng {

// A copy of `clip` at `rate`; the same length in seconds (rounded to a whole frame).
std::shared_ptr<AudioClip> resampleClip(const AudioClip& clip, int rate);

}  // namespace eng
