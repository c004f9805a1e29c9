// Keeps SDL, SDL2_ttf and SDL2_image initialised while any backend object uses them. Every
// window, offscreen renderer and font set holds one; the libraries shut down with the last.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

class SdlLibrary {
  public:
    // `subsystems`: SDL_INIT_* flags beyond the libraries themselves (e.g. SDL_INIT_VIDEO).
    explicit SdlLibrary(uint32_t subsystems = 0);
    ~SdlLibrary();
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

  private:
    uint32_t subsystems_ = 0;
    bool ok_ = false;
    bool ttf_ = false;
    std::string error_;
};

}  // namespace eng
