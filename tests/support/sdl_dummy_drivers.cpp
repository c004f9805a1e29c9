// Test programs that use the SDL backend run on SDL's dummy video and audio drivers unless the
// environment names others: no display or sound device is needed.
#include <cstdlib>

namespace {
const bool kDriversChosen = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
