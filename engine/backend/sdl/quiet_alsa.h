// Keeps the ALSA library's own error messages off stderr: when no sound device can be opened the
// program says so in one line of its own (with SDL's reason), not in the library's many.
#pragma once

namespace eng {

// Installs a silent error handler in the ALSA library that SDL loads, if it is there. Safe to
// call any number of times; the library stays loaded so the handler stays in place.
void quietAlsaErrors();

}  // namespace eng
