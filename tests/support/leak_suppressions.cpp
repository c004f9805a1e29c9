// Leak reports the sanitized test programs ignore: one-time allocations that system libraries
// keep for the life of the process (fontconfig's configuration cache, SDL's per-thread error
// buffer). The leak checker asks for this list by name at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libSDL2-2.0.so\n";
}
