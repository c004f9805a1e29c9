// SDL library lifetime (see sdl_library.h). SDL counts subsystem and TTF initialisations itself;
// SDL2_image's IMG_Init only loads codecs and needs no pairing per user.
#include "engine/backend/sdl/sdl_library.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace eng {

SdlLibrary::SdlLibrary(uint32_t subsystems) {
    if (SDL_InitSubSystem(subsystems) != 0) {
        error_ = std::string("SDL: ") + SDL_GetError();
        return;
    }
    subsystems_ = subsystems;
    if (TTF_Init() != 0) {
        error_ = std::string("SDL_ttf: ") + TTF_GetError();
        return;
    }
    ttf_ = true;
    IMG_Init(IMG_INIT_PNG);
    ok_ = true;
}

SdlLibrary::~SdlLibrary() {
    if (ttf_) TTF_Quit();
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

}  // namespace eng
