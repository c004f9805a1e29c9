// A message the program shows before it exits, where a desktop user will see it: a message box
// of its own, needing no window and no SDL set-up (it may be shown before either).
#pragma once

#include <string>

namespace eng {

// Modal: returns once the user has closed the box. False, with SDL's reason in `error`, when no
// box could be shown (under X11 it needs the core fonts or zenity).
bool showErrorBox(const std::string& title, const std::string& text, std::string* error = nullptr);

}  // namespace eng
