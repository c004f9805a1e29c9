// A browser has no real-time scheduling to ask for and no ALSA library to quiet: Web Audio runs
// the sound callback on the page's own thread (see realtime_thread.h and quiet_alsa.h).
#include "engine/backend/sdl/quiet_alsa.h"
#include "engine/backend/sdl/realtime_thread.h"

namespace eng {

bool raiseToRealtime() {
    return false;
}

void quietAlsaErrors() {}

}  // namespace eng
