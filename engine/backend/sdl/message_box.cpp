// The program's own message box (see message_box.h).
#include "engine/backend/sdl/message_box.h"

#include <SDL.h>

namespace eng {

bool showErrorBox(const std::string& title, const std::string& text, std::string* error) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0)
        return true;
    if (error) *error = SDL_GetError();
    return false;
}

}  // namespace eng
