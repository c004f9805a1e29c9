// Frame pacing in a browser: the page calls each frame from its animation-frame callback, so
// the frame never waits here (see frame_pacer.h; a sleep would block the page).
#include "engine/backend/sdl/frame_pacer.h"

namespace eng {

void FramePacer::wait(int) {
    deadline_ = 0;  // no slot is kept
}

}  // namespace eng
