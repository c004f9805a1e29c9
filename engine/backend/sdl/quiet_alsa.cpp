// Silencing the ALSA library's error messages (see quiet_alsa.h). SDL loads libasound at run
// time, so it is loaded here the same way (the same library object) and its handler replaced;
// nothing links against it, and without it SDL has no ALSA output to complain about anyway.
#include "engine/backend/sdl/quiet_alsa.h"

#include <dlfcn.h>

namespace eng {

namespace {

// The library's handler type: file, line, function, error number, printf format and arguments.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietAlsaErrors() {
    static const bool done = [] {
        // Kept open for the life of the process: SDL unloads its own reference when its audio
        // subsystem shuts down, and a reloaded library would have its default handler again.
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(lib, "snd_lib_error_set_handler"));
        if (set) set(&ignoreAlsaError);
        return set != nullptr;
    }();
    (void)done;
}

}  // namespace eng
